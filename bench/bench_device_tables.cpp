// Building, saving and loading the system parameters, timetables, profiles and voice menus of
// a full LX base (about 5,000 of its records).
#include "model/action_catalogues.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/ini_file.h"
#include "model/table_editors.h"
#include "tables/lx_table_menus.h"
#include "tables/lx_table_profiles.h"
#include "tables/lx_table_sysparam.h"
#include "tables/lx_table_timetables.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

// Constructs the four tables in a fixed order, each from a name, a CP-converted title, a pattern
// passed as it stands and an editor; the caller owns the returned tables.
std::vector<std::unique_ptr<LX_TABLE>> buildTables()
{
    // Runs on every call, so each timed build and each timed load also pays for rebuilding the
    // catalogues.
    RebuildActionCatalogues();
    std::vector<std::unique_ptr<LX_TABLE>> tables;
    tables.push_back(std::make_unique<LX_TABLE_SYSPARAM>("SYSPARAM", CP("системные параметры"), "0", ed_sysparam));
    tables.push_back(std::make_unique<LX_TABLE_TIMETABLES>("TIMETABLES", CP("расписания работы"), "3XX", ed_base));
    tables.push_back(std::make_unique<LX_TABLE_PROFILES>("PROFILES", CP("профили работы"), "4XX", ed_base));
    tables.push_back(std::make_unique<LX_TABLE_MENUS>("MENUS", CP("голосовые меню"), "5XX", ed_base));
    return tables;
}

void BM_BuildDeviceTables(benchmark::State& state)
{
    // The model is chosen once, outside the timed loop, from the argument: 29 or 58.
    SelectModel(int(state.range(0)));
    for (auto _ : state) {
        auto tables = buildTables();
        // Keeps the built vector observable so that its construction is not dropped.
        benchmark::DoNotOptimize(tables.data());
    }
}
BENCHMARK(BM_BuildDeviceTables)->Arg(29)->Arg(58)->Unit(benchmark::kMillisecond);

void BM_SaveDeviceTables(benchmark::State& state)
{
    SelectModel(29);
    // Built once; only the saves are timed.
    const auto tables = buildTables();
    for (auto _ : state) {
        // A fresh file each iteration, so the saved text does not pile up from one iteration to
        // the next.
        IniFile file;
        for (const auto& table : tables)
            table->SaveToIni(file);
        benchmark::DoNotOptimize(file.content());
    }
}
BENCHMARK(BM_SaveDeviceTables)->Unit(benchmark::kMillisecond);

void BM_LoadDeviceTables(benchmark::State& state)
{
    SelectModel(29);
    IniFile file;
    for (const auto& table : buildTables()) {
        // Every section also gets isVisible set to true, written ahead of the table's own keys.
        file.writeBool(table->GetName(), "isVisible", true);
        table->SaveToIni(file);
    }
    const QByteArray content = file.content();
    // Each iteration parses the same saved text and builds new tables, so the time covers
    // setContent and buildTables as well as LoadFromIni.
    for (auto _ : state) {
        IniFile read;
        read.setContent(content);
        auto tables = buildTables();
        for (const auto& table : tables)
            table->LoadFromIni(read);
        benchmark::DoNotOptimize(tables.data());
    }
}
BENCHMARK(BM_LoadDeviceTables)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
