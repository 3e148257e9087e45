// Showing the heaviest table editor: a voice menu of an LX base (three lists of 500 message
// files, six lists of 100 menus, 14 action groups), measured as LoadTable plus the first paint.
// Goal: 30 ms or less.
#include "ui/editors/ted_menu.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/lx_record.h"
#include "model/lx_table.h"
#include "tables/settings_base.h"
#include "tables/lx_table_menus.h"
#include "tables/lx_table_msgtables.h"

#include <QApplication>
#include <QPixmap>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

LX_TABLE* child(LX_TABLE* list, int index)
{
    return asTable(list->GetRecord(index)->Type.get());
}

// An LX base whose message files all have names and whose menus use every kind of parameter.
void buildHeavyBase()
{
    SelectModel(29);
    BuildBase(QStringLiteral("/tmp/bench.lxc"));
    SettingsBase& base = SettingsBase::current();
    for (int n = 0; n < base.msgTables->RecordCount(); ++n)
        child(base.msgTables, n)->FindRecord("Desc")->SetText("greeting_" + QByteArray::number(n) + ".wav");
    const char* actions[] = { "100120302", "21123456", "5012*93", "01", "00" };
    const char* keys[] = { "ActionTO", "ActionDTMF[1]", "ActionDTMF[2]", "ActionDTMF[3]", "ActionDTMF[4]",
        "ActionDTMF[5]", "ActionDTMF[6]", "ActionDTMF[7]", "ActionDTMF[8]", "ActionDTMF[9]", "ActionDTMF[0]",
        "ActionSTAR", "ActionPOUND", "ActionFAX" };
    for (int l = 0; l < base.menus->RecordCount(); ++l) {
        LX_TABLE* menu = child(base.menus, l);
        menu->FindRecord("Desc")->SetText("'menu " + QByteArray::number(l) + "'");
        menu->FindRecord("MsgLng1")->SetInt(l * 5 % 500);
        for (int k = 0; k < 14; ++k)
            menu->FindRecord(keys[k])->SetValue(actions[(k + l) % 5]);
    }
}

void loadAndPaint(Ted_menu& editor, LX_TABLE* menu)
{
    editor.LoadTable(menu);
    benchmark::DoNotOptimize(editor.grab());
}

// Switching between two menus in an editor that is already built and shown.
void BM_MenuEditorLoad(benchmark::State& state)
{
    buildHeavyBase();
    Ted_menu editor;
    editor.resize(800, 600);
    editor.show();
    LX_TABLE* menus[2] = { child(SettingsBase::current().menus, 7), child(SettingsBase::current().menus, 8) };
    loadAndPaint(editor, menus[1]);
    int i = 0;
    for (auto _ : state)
        loadAndPaint(editor, menus[i++ % 2]);
    DestroyBase();
}
BENCHMARK(BM_MenuEditorLoad)->Unit(benchmark::kMillisecond);

// The first menu shown after a base was opened: the lists of messages and menus are filled anew.
void BM_MenuEditorFirstLoad(benchmark::State& state)
{
    buildHeavyBase();
    Ted_menu editor;
    editor.resize(800, 600);
    editor.show();
    LX_TABLE* menu = child(SettingsBase::current().menus, 7);
    LX_TABLE* messages = child(SettingsBase::current().msgTables, 0);
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        messages->FindRecord("Desc")->SetText("changed_" + QByteArray::number(i++) + ".wav");
        state.ResumeTiming();
        loadAndPaint(editor, menu);
    }
    DestroyBase();
}
BENCHMARK(BM_MenuEditorFirstLoad)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
