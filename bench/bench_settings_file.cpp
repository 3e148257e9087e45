// Opening and saving a full settings base: about 700 tables and 6,400 records, the size of the
// largest device model's base. Opening must stay well under 50 ms.
#include "model/ini_file.h"
#include "model/lx_table_list.h"
#include "model/lx_table_object.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// One kind of table list in the base: the list's name, the name prefix of its tables, how many
// tables it holds and how many records each table has.
struct Kind {
    const char* list;
    const char* prefix;
    int tables;
    int records;
};

// 500 message files, 100 menus, timetables, profiles and mailboxes, system parameters.
constexpr Kind kKinds[] = {
    { "MSGTABLES", "MsgTable(", 500, 2 },
    { "MENUS", "MENU(", 100, 36 },
    { "TIMETABLES", "TIMETABLE(", 32, 20 },
    { "PROFILES", "PROFILES(", 32, 20 },
    { "MAILBOXES", "MAILBOX(", 32, 16 },
};

// Builds the base in memory: a root list holding one SYSPARAM object of 200 records, then one list
// per kind filled with its tables. Tables count the root, SYSPARAM, each list and each table, 1 +
// 1 + 5 + 696 = 703; records count only the leaf values, 200 + 500×2 + 100×36 + 32×20 + 32×20 +
// 32×16 = 6,592. Either count pointer may be null to skip it.
std::unique_ptr<LX_TABLE_LIST> makeBase(int* recordCount = nullptr, int* tableCount = nullptr)
{
    int records = 0;
    int tables = 1;
    auto root = std::make_unique<LX_TABLE_LIST>("LX_BASE", "base", "3", nullptr);
    auto sys = std::make_unique<LX_TABLE_OBJECT>("SYSPARAM", "sys", "0", nullptr);
    for (int r = 0; r < 200; ++r, ++records) {
        auto value = std::make_unique<LX_TYPE>();
        value->Value = QByteArray::number(r * 7);
        sys->AddRecord(std::move(value), "Param[" + QByteArray::number(r) + "]", "01", "p");
    }
    root->AddRecord(std::move(sys), "SYSPARAM", "0", "sys");
    ++tables;
    for (const Kind& kind : kKinds) {
        auto list = std::make_unique<LX_TABLE_LIST>(kind.list, kind.list, "X", nullptr);
        ++tables;
        for (int t = 0; t < kind.tables; ++t, ++tables) {
            const QByteArray name = kind.prefix + QByteArray::number(t) + ")";
            auto table = std::make_unique<LX_TABLE_OBJECT>(name, name, QByteArray::number(t), nullptr);
            for (int r = 0; r < kind.records; ++r, ++records) {
                auto value = std::make_unique<LX_TYPE>();
                // The first field of every table holds a quoted text value, and the rest hold
                // plain numbers.
                value->Value = r == 0 ? QByteArray("'description text'") : QByteArray::number(r);
                table->AddRecord(std::move(value), "Field" + QByteArray::number(r) + "[1]", "10", "f");
            }
            list->AddRecord(std::move(table), name, QByteArray::number(t), name);
        }
        root->AddRecord(std::move(list), kind.list, "X", kind.list);
    }
    if (recordCount)
        *recordCount = records;
    if (tableCount)
        *tableCount = tables;
    return root;
}

// Builds the base once and saves it to a file in its own temporary folder, outside the timed
// loops. The folder, and the file in it, go when the object is destroyed.
struct SavedBase {
    SavedBase()
    {
        base = makeBase(&records, &tables);
        path = dir.filePath("bench.lxc");
        IniFile file(path);
        base->SaveToIni(file);
        file.updateFile();
    }
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<LX_TABLE_LIST> base;
    int records = 0;
    int tables = 0;
};

// Times reading the file and loading it into the already built base, so building the tables is not
// counted.
void BM_OpenBase(benchmark::State& state)
{
    SavedBase saved;
    for (auto _ : state) {
        IniFile file(saved.path);
        saved.base->LoadFromIni(file);
        // Keeps the result in use, so the compiler cannot drop the work of the loop.
        benchmark::DoNotOptimize(file.sections().size());
    }
    state.counters["records"] = saved.records;
    state.counters["tables"] = saved.tables;
}
BENCHMARK(BM_OpenBase)->Unit(benchmark::kMillisecond);

// Builds a fresh base in every iteration before loading it. Compared with BM_OpenBase, this shows
// what building the tables costs.
void BM_BuildAndOpenBase(benchmark::State& state)
{
    SavedBase saved;
    for (auto _ : state) {
        auto base = makeBase();
        IniFile file(saved.path);
        base->LoadFromIni(file);
        benchmark::DoNotOptimize(base.get());
    }
}
BENCHMARK(BM_BuildAndOpenBase)->Unit(benchmark::kMillisecond);

void BM_SaveBase(benchmark::State& state)
{
    SavedBase saved;
    for (auto _ : state) {
        IniFile file(saved.path);
        saved.base->SaveToIni(file);
        benchmark::DoNotOptimize(file.updateFile());
    }
}
BENCHMARK(BM_SaveBase)->Unit(benchmark::kMillisecond);

// Saves into an IniFile made without a path, and never calls updateFile.
void BM_SaveNewBase(benchmark::State& state)
{
    SavedBase saved;
    for (auto _ : state) {
        IniFile file;
        saved.base->SaveToIni(file);
        benchmark::DoNotOptimize(file.content().size());
    }
}
BENCHMARK(BM_SaveNewBase)->Unit(benchmark::kMillisecond);

} // namespace

// The benchmark library's own main; no Qt application object is made here.
BENCHMARK_MAIN();
