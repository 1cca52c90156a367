// The shared font list over the fonts this machine has installed:
// BM_FontModelRebuild times one rebuild (the registry's system side and every
// row with its marks), BM_FontManagerPaintCold one full paint of the font
// manager's list with its delegate's caches just emptied (a new manager), and
// BM_FontManagerPaintWarm the same paint again with the caches filled.
#include "AppStartupRecord.h"
#include "BenchApplication.h"
#include "fonts/FontManagerDialog.h"
#include "fonts/FontStandardItemModel.h"
#include "prefs/Preferences.h"

#include <benchmark/benchmark.h>

#include <QListView>
#include <QListWidget>
#include <QPixmap>

#include <memory>

namespace {
struct FontScene {
    FontScene()
    {
        ensureApplication();
        resetAppStartupRecord();
        setGlobalPreferences(&prefs);
        FontStandardItemModel::instance()->on_fontDatabaseChanged();
    }
    ~FontScene() { setGlobalPreferences(nullptr); }
    Preferences prefs;
};

// A manager showing every font in a list as tall as the window.
std::unique_ptr<FontManagerDialog> openManager()
{
    auto dialog = std::make_unique<FontManagerDialog>();
    dialog->resize(1236, 806);
    dialog->findChild<QListWidget*>(QStringLiteral("sidebarlist"))->setCurrentRow(0);
    dialog->show();
    return dialog;
}

QListView* listOf(FontManagerDialog& dialog)
{
    return dialog.findChild<QListView*>(QStringLiteral("mainlist"));
}

void BM_FontModelRebuild(benchmark::State& state)
{
    FontScene scene;
    FontStandardItemModel* fonts = FontStandardItemModel::instance();
    for (auto _ : state)
        fonts->on_fontDatabaseChanged();
    state.counters["fonts"] = fonts->rowCount();
}
BENCHMARK(BM_FontModelRebuild)->Unit(benchmark::kMillisecond);

void BM_FontManagerPaintCold(benchmark::State& state)
{
    FontScene scene;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<FontManagerDialog> dialog = openManager(); // a new delegate empties the caches
        state.ResumeTiming();
        benchmark::DoNotOptimize(listOf(*dialog)->viewport()->grab());
    }
}
BENCHMARK(BM_FontManagerPaintCold)->Unit(benchmark::kMillisecond);

void BM_FontManagerPaintWarm(benchmark::State& state)
{
    FontScene scene;
    std::unique_ptr<FontManagerDialog> dialog = openManager();
    listOf(*dialog)->viewport()->grab();
    for (auto _ : state)
        benchmark::DoNotOptimize(listOf(*dialog)->viewport()->grab());
}
BENCHMARK(BM_FontManagerPaintWarm)->Unit(benchmark::kMillisecond);
} // namespace
