// The text tool's keystroke: one character typed into a text through the
// canvas (the typing run's undo step included), then the layout the next
// frame needs: the text's glyph outline and the caret. Weld is skipped while
// the text is in editing, as the window's text-editing switch has it.
// BM_TextToolTyping2000 types 2,000 characters into one new text and reports
// the mean time per keystroke (per_key); BM_TextToolKeystrokeAt2000 times one
// keystroke into a text that already holds 2,000 characters.
#include "AppStartupRecord.h"
#include "BenchApplication.h"
#include "prefs/Preferences.h"
#include "canvas/EditWindow.h"
#include "canvas/TextTool.h"
#include "canvas/ToolId.h"
#include "document/ProjectDocument.h"
#include "shapes/path/PathShape.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoHistory.h"
#include "undo/UndoSelection.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <memory>

namespace {

constexpr int Characters = 2000;

struct FreshState {
    FreshState()
    {
        ensureApplication();
        resetAppStartupRecord();
    }
};

// A canvas with the text tool and a new text placed at (10, 100).
struct TypingScene {
    TypingScene()
    {
        prefs.DefaultFontName = QStringLiteral("DejaVu Sans");
        prefs.DefaultFontHeight = 5.0f;
        setGlobalPreferences(&prefs);
        setCurrentDocument(&document);
        setUndoSelection(&selection);
        canvas = std::make_unique<EditWindow>();
        canvas->resize(1920, 1080);
        // What the main window does with the canvas's text-editing report.
        QObject::connect(canvas.get(), &EditWindow::textEditingChanged, [](bool on) { setTextEditingActive(on); });
        canvas->setToolMode(Tool_Text);
        tool = static_cast<TextTool*>(canvas->currentTool());
        const QPointF at = canvas->mapToWidget(QPointF(10, 100));
        for (auto [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::LeftButton},
                                     std::pair{QEvent::MouseButtonRelease, Qt::NoButton}}) {
            QMouseEvent event(type, at, canvas->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(canvas.get(), &event);
        }
    }
    ~TypingScene()
    {
        canvas.reset();
        undoHistory().clear();
        setUndoSelection(nullptr);
        setCurrentDocument(nullptr);
        setGlobalPreferences(nullptr);
    }
    // One key through the canvas, then the outline and caret of the next frame.
    void keystroke(int key, const QString& str)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, str);
        QApplication::sendEvent(canvas.get(), &press);
        TextShape* text = tool->editedText();
        benchmark::DoNotOptimize(text->GetPath());
        benchmark::DoNotOptimize(TextTool::caretLine(*text, tool->caretIndex()));
    }
    void type(int i) { keystroke(Qt::Key_A + i % 26, QString(QChar(u'a' + i % 26))); }

    FreshState state;
    Preferences prefs;
    ProjectDocument document;
    ShapeListSelection selection;
    std::unique_ptr<EditWindow> canvas;
    TextTool* tool = nullptr;
};

void BM_TextToolTyping2000(benchmark::State& state)
{
    for (auto _ : state) {
        TypingScene scene;
        for (int i = 0; i < Characters; ++i)
            scene.type(i);
        if (scene.tool->editedText()->text.size() != Characters)
            state.SkipWithError("the text did not take every keystroke");
    }
    state.counters["per_key"] =
        benchmark::Counter(Characters, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TextToolTyping2000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextToolKeystrokeAt2000(benchmark::State& state)
{
    TypingScene scene;
    for (int i = 0; i < Characters; ++i)
        scene.type(i);
    int i = 0;
    for (auto _ : state) {
        // A letter in, then out again (Backspace, timed too): two keystrokes.
        scene.type(i++);
        scene.keystroke(Qt::Key_Backspace, QString());
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_TextToolKeystrokeAt2000)->Unit(benchmark::kMillisecond);

} // namespace
