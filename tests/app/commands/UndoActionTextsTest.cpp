#include "commands/UndoActionTexts.h"

#include "app/context/FakeAppContext.h"
#include "GlobalStateFixture.h"

#include "undo/UndoHistory.h"
#include "undo/UndoNode.h"

#include <QAction>
#include <QEvent>

#include <functional>

#include <gtest/gtest.h>

namespace {

class HistoryStep : public UndoNode
{
public:
    explicit HistoryStep(QString label) : label(std::move(label)) {}
    QString name() const override { return label; }
    void undo() override {}
    void redo() override {}

private:
    QString label;
};

class UndoActionTextsTest : public GlobalStateFixture
{
protected:
    FakeAppContext context;
    QAction undo;
    QAction redo;
    UndoActionTexts texts{context, undo, redo};
};

// The texts and states after each history, as the commands show them.
TEST_F(UndoActionTextsTest, NameTheStepEachCommandWouldTake)
{
    struct Case {
        const char* history;
        std::function<void(UndoHistory&)> build;
        QString undoText;
        bool undoEnabled;
        QString redoText;
        bool redoEnabled;
    };
    const Case cases[] = {
        {"empty", [](UndoHistory&) {}, "Undo", false, "Redo", false},
        {"one step",
         [](UndoHistory& h) { h.push(new HistoryStep("Move")); },
         "Undo Move", true, "Redo", false},
        {"two steps, one undone",
         [](UndoHistory& h) {
             h.push(new HistoryStep("Move"));
             h.push(new HistoryStep("Rotate"));
             h.undo();
         },
         "Undo Move", true, "Redo Rotate", true},
        {"every step undone",
         [](UndoHistory& h) {
             h.push(new HistoryStep("Move"));
             h.undo();
         },
         "Undo", false, "Redo Move", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.history);
        context.undo().clear();
        // Stale texts from the case before must not survive the update.
        undo.setText("stale");
        redo.setText("stale");
        c.build(context.undo());
        texts.update();
        EXPECT_EQ(undo.text(), c.undoText);
        EXPECT_EQ(undo.isEnabled(), c.undoEnabled);
        EXPECT_EQ(redo.text(), c.redoText);
        EXPECT_EQ(redo.isEnabled(), c.redoEnabled);
    }
}

// Only the history's own changes refresh the texts.
TEST_F(UndoActionTextsTest, FollowTheHistoryChanges)
{
    context.undo().push(new HistoryStep("Weld"));
    using Change = void (ProjectSession::*)();
    const std::pair<Change, bool> changes[] = {{&ProjectSession::undoHistoryChanged, true},
                                               {&ProjectSession::undoPerformed, true},
                                               {&ProjectSession::selectionChanged, false},
                                               {&ProjectSession::shapesChanged, false}};
    int index = 0;
    for (const auto& [change, refreshes] : changes) {
        SCOPED_TRACE(index++);
        undo.setText("stale");
        (context.project().*change)();
        EXPECT_EQ(undo.text(), refreshes ? QString("Undo Weld") : QString("stale"));
    }
}

} // namespace
