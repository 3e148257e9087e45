// The settings base in the main window, on the offscreen platform:
// - opening a full LX settings base (file read, the tree of about 700 nodes, the window
//   painted once), as "Открыть..." does after its dialog;
// - selecting the heaviest node, a voice menu, and painting its editor (LoadTable and the
//   first paint), after another node was selected;
// - memory over node switches: 200 selections across every kind of node, repeated; the heap,
//   the resident size and the number of objects below the editor panel after the first round
//   and after the last must not grow (run-time controls of editors that are never freed would).
//
// The editors are whatever CreateSettingsEditors installs at the time of the build.

#include "ui/editors/settings_editors.h"
#include "model/current_model.h"
#include "model/lx_base.h"
#include "model/lx_table.h"
#include "model/pending_events.h"
#include "tables/settings_base.h"
#include "ui/shell/editor_panel.h"
#include "ui/kit/lx_treeview.h"
#include "ui/shell/main_window.h"

#include <QApplication>
#include <QFile>
#include <QPixmapCache>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <memory>

namespace {

QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString baseFile()
{
    return workDir().filePath(QStringLiteral("full.lxc"));
}

size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The resident size of the process in kB (VmRSS).
long residentKB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

std::unique_ptr<Tfrm_main>& windowHolder()
{
    static std::unique_ptr<Tfrm_main> w;
    return w;
}

// The one window of the run, as the program makes it in service mode.
Tfrm_main& window()
{
    std::unique_ptr<Tfrm_main>& w = windowHolder();
    if (!w)
        w = [] {
            const QString settings = workDir().filePath(QStringLiteral("lirex.ini"));
            {
                QSettings raw(settings, QSettings::IniFormat);
                raw.setValue("ConfigID", 29);
                raw.setValue("ComPort", 1);
            }
            Tfrm_main::Options options;
            options.settingsFile = settings;
            options.workingDir = workDir().path();
            options.prepareFolders = false;
            options.serviceMode = true;
            auto made = std::make_unique<Tfrm_main>(options);
            CreateSettingsEditors(made->pnl_editor);
            made->FirstShow();
            made->show();
            QCoreApplication::processEvents();
            return made;
        }();
    return *w;
}

// A full LX base: every table of the model, saved.
void prepareFile()
{
    SelectModel(29);
    CreateBase(baseFile());
    DestroyBase();
}

ShellTreeNode* findNode(ShellTreeNode* node, const QByteArray& name)
{
    if (node->data() && node->data()->Name == name)
        return node;
    for (int i = 0; i < node->childCount(); ++i)
        if (ShellTreeNode* found = findNode(static_cast<ShellTreeNode*>(node->child(i)), name))
            return found;
    return nullptr;
}

int countNodes(const ShellTreeNode* node)
{
    int count = 1;
    for (int i = 0; i < node->childCount(); ++i)
        count += countNodes(static_cast<const ShellTreeNode*>(node->child(i)));
    return count;
}

void select(Tfrm_main& w, ShellTreeNode* node)
{
    w.lx_treeview->selectNode(node);
    w.pnl_editor->repaint();
}

void BM_OpenFullBaseInWindow(benchmark::State& state)
{
    Tfrm_main& w = window();
    for (auto _ : state) {
        w.OpenSettingsBaseFromPath(baseFile());
        w.repaint();
    }
    state.counters["nodes"] = countNodes(w.lx_treeview->root());
}

void BM_SelectHeaviestNode(benchmark::State& state)
{
    Tfrm_main& w = window();
    w.OpenSettingsBaseFromPath(baseFile());
    ShellTreeNode* menu = findNode(w.lx_treeview->root(), "MENU(0)");
    ShellTreeNode* other = findNode(w.lx_treeview->root(), "SYSPARAM");
    for (auto _ : state) {
        state.PauseTiming();
        select(w, other);
        state.ResumeTiming();
        select(w, menu);
    }
}

// 200 selections over every kind of node: the root, the system parameters, the number groups,
// each list and a spread of its tables.
QList<ShellTreeNode*> switchPlan(Tfrm_main& w)
{
    ShellTreeNode* root = w.lx_treeview->root();
    QList<QByteArray> names { "LX_BASE", "SYSPARAM", "EXTTABLE", "MSGTABLES", "TIMETABLES", "PROFILES",
        "MENUS", "MAILBOXES" };
    for (int i = 0; names.size() < 200; ++i) {
        names << "MsgTable(" + QByteArray::number(i * 7 % 500) + ")"
              << "TIMETABLE(" + QByteArray::number(i % 15) + ")"
              << "PROFILES(" + QByteArray::number(i % 30) + ")"
              << "MENU(" + QByteArray::number(i % 100) + ")"
              << "MAILBOX(" + QByteArray::number(i % 50) + ")";
    }
    QList<ShellTreeNode*> plan;
    for (const QByteArray& name : std::as_const(names).mid(0, 200))
        plan << findNode(root, name);
    return plan;
}

// Selects every node of `plan` in turn, the events of each selection handled before the next,
// as between a person's clicks.
void switchAll(Tfrm_main& w, const QList<ShellTreeNode*>& plan)
{
    for (ShellTreeNode* node : plan) {
        select(w, node);
        QCoreApplication::processEvents();
    }
}

// Before a measurement: pending events done, and the toolkit's pixmap cache emptied (it keeps
// the icons drawn for the tree up to its own fixed limit, which is no leak).
void settle()
{
    QCoreApplication::processEvents();
    QPixmapCache::clear();
    malloc_trim(0);
}

void BM_SwitchNodesMemory(benchmark::State& state)
{
    Tfrm_main& w = window();
    w.OpenSettingsBaseFromPath(baseFile());
    const QList<ShellTreeNode*> plan = switchPlan(w);
    const int rounds = int(state.range(0));
    double heapGrowthKB = 0;
    double rssGrowthKB = 0;
    double objectGrowth = 0;
    for (auto _ : state) {
        switchAll(w, plan);
        settle();
        const size_t heap = heapInUse();
        const long rss = residentKB();
        const qsizetype objects = w.pnl_editor->findChildren<QObject*>().size();
        for (int round = 1; round < rounds; ++round) {
            switchAll(w, plan);
        }
        settle();
        heapGrowthKB = (double(heapInUse()) - double(heap)) / 1024.0;
        rssGrowthKB = double(residentKB() - rss);
        objectGrowth = double(w.pnl_editor->findChildren<QObject*>().size() - objects);
    }
    state.counters["switches"] = double(plan.size()) * rounds;
    state.counters["heap_growth_KB"] = heapGrowthKB;
    state.counters["rss_growth_KB"] = rssGrowthKB;
    state.counters["object_growth"] = objectGrowth;
}

BENCHMARK(BM_OpenFullBaseInWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectHeaviestNode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchNodesMemory)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Stored settings of the run go into the work folder, never the user's own.
    qputenv("XDG_CONFIG_HOME", workDir().path().toLocal8Bit());
    QApplication app(argc, argv);
    PendingEvents::setHook([] { QCoreApplication::processEvents(); });
    prepareFile();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    windowHolder().reset();
    DestroyBase();
    PendingEvents::setHook({});
    return 0;
}
