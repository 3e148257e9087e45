// Building, saving and opening a full settings base of each device model.
//
// Time per operation comes from the benchmark loop. Memory is measured outside the timed loop
// on the heap (glibc's allocator statistics): "heap_MB" is what an open base holds afterwards,
// "peak_MB" the most the heap grew while the file was being opened and the tree built (the
// file held in memory included). The process's peak resident size is printed at the end.
//
// Opening means what the main window does: OpenBase (model check, build, load), then the root
// node, UpdateNode and BuildTree.

#include "tables/lx_mailaccess_base.h"
#include "tables/mailbox_base_file.h"
#include "model/current_model.h"
#include "model/lx_base.h"
#include "model/memory_tree.h"
#include "model/pending_events.h"
#include "tables/settings_base.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <memory>

namespace {

QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString baseFile(int model)
{
    return workDir().filePath(QStringLiteral("bench%1.lxc").arg(model));
}

size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The tree as the main window builds it after opening.
std::unique_ptr<MemoryTreeNode> buildTree()
{
    LX_BASE* root = SettingsBase::current().base.get();
    auto node = std::make_unique<MemoryTreeNode>(root->GetHint(), root);
    root->Node = node.get();
    root->UpdateNode();
    root->BuildTree();
    return node;
}

// A saved full base of `model` to open.
void prepareFile(int model)
{
    SelectModel(model);
    CreateBase(baseFile(model));
    DestroyBase();
}

int countTables(const LX_TABLE& table)
{
    int count = 1;
    for (const LX_TABLE::RecordEntry& entry : table.Records) {
        if (const LX_TABLE* sub = asTable(entry.second->Type.get()))
            count += countTables(*sub);
    }
    return count;
}

int countRecords(const LX_TABLE& table)
{
    int count = 0;
    for (const LX_TABLE::RecordEntry& entry : table.Records) {
        if (const LX_TABLE* sub = asTable(entry.second->Type.get()))
            count += countRecords(*sub);
        else
            ++count;
    }
    return count;
}

struct OpenMemory {
    double heapMB = 0;
    double peakMB = 0;
};

// Opens the base once with the heap watched between records (through the pending-events hook
// that loading calls), and once more after the tree is built.
OpenMemory measureOpen(int model)
{
    DestroyBase();
    malloc_trim(0);
    const size_t before = heapInUse();
    size_t peak = before;
    PendingEvents::setInterval(0);
    PendingEvents::setHook([&peak] { peak = std::max(peak, heapInUse()); });
    OpenBase(baseFile(model));
    std::unique_ptr<MemoryTreeNode> tree = buildTree();
    PendingEvents::setHook({});
    PendingEvents::setInterval(20);
    const size_t after = heapInUse();
    peak = std::max(peak, after);
    OpenMemory result { double(after - before) / (1024.0 * 1024.0),
        double(peak - before) / (1024.0 * 1024.0) };
    tree.reset();
    DestroyBase();
    return result;
}

void BM_BuildBase(benchmark::State& state)
{
    const int model = int(state.range(0));
    SelectModel(model);
    for (auto _ : state) {
        BuildBase(baseFile(model));
        benchmark::DoNotOptimize(SettingsBase::current().base.get());
    }
    state.counters["tables"] = countTables(*SettingsBase::current().base) + 2;
    state.counters["records"] = countRecords(*SettingsBase::current().base) + 9;
    DestroyBase();
}

void BM_SaveBase(benchmark::State& state)
{
    const int model = int(state.range(0));
    SelectModel(model);
    const QString file = workDir().filePath(QStringLiteral("save%1.lxc").arg(model));
    CreateBase(file);
    for (auto _ : state)
        SaveBase(file); // the file exists: it is read, updated in place and written back whole
    state.counters["file_KB"] = double(QFile(file).size()) / 1024.0;
    DestroyBase();
}

void BM_OpenBase(benchmark::State& state)
{
    const int model = int(state.range(0));
    prepareFile(model);
    for (auto _ : state) {
        OpenBase(baseFile(model));
        std::unique_ptr<MemoryTreeNode> tree = buildTree();
        benchmark::DoNotOptimize(tree.get());
        state.PauseTiming();
        tree.reset();
        DestroyBase();
        state.ResumeTiming();
    }
    const OpenMemory memory = measureOpen(model);
    state.counters["heap_MB"] = memory.heapMB;
    state.counters["peak_MB"] = memory.peakMB;
}

// A mailbox base of `state.range(0)` mailboxes, loaded from its file as at start-up.
void BM_LoadMailAccessBase(benchmark::State& state)
{
    const int count = int(state.range(0));
    SelectModel(29);
    const QString file = workDir().filePath(QStringLiteral("mail%1.lmb").arg(count));
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    for (int i = 0; i < count; ++i)
        out.write("[" + QByteArray::number(100 + i) + "]\r\nisVisible=1\r\nOwnerNum="
            + QByteArray::number(100 + i) + "\r\nPwd=1234\r\nPCSaveLocally=1\r\n\r\n");
    out.close();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadMailAccessBase(file));
    malloc_trim(0);
    const size_t before = heapInUse();
    std::unique_ptr<LX_MAILACCESS_BASE> base = LoadMailAccessBase(file);
    state.counters["heap_MB"] = double(heapInUse() - before) / (1024.0 * 1024.0);
}

BENCHMARK(BM_BuildBase)->Arg(29)->Arg(28)->Arg(58)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBase)->Arg(29)->Arg(28)->Arg(58)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenBase)->Arg(29)->Arg(28)->Arg(58)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMailAccessBase)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

void printPeakResidentSize()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            std::printf("process peak resident size %s\n", line.mid(6).trimmed().constData());
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printPeakResidentSize();
    return 0;
}
