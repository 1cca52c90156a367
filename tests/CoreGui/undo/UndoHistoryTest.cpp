#include "AppStartupRecord.h"
#include "EventRecorder.h"
#include "GlobalStateFixture.h"
#include "base/LaserEvent.h"
#include "document/ProjectDocument.h"
#include "undo/UndoClock.h"
#include "undo/UndoGroup.h"
#include "undo/UndoHistory.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

namespace {

// A command that writes what happens to it into a shared log, so tests can see
// the order of undo, redo and deletion across several commands.
class MockCommand : public UndoNode
{
public:
    MockCommand(QStringList& log, QString name, int type = UndoType_Plain)
        : log(log), label(std::move(name)), type(type)
    {
    }
    ~MockCommand() override { log << "delete " + label; }

    QString name() const override { return label; }
    void undo() override { log << "undo " + label; }
    void redo() override { log << "redo " + label; }
    int typeId() const override { return type; }
    bool changesDocument() const override { return changes; }
    bool cancelsWith(UndoNode* previous) override { return cancels && cancels(previous); }
    bool mergeWith(UndoNode* previous) override { return merges && merges(previous); }

    QStringList& log;
    QString label;
    int type;
    bool changes = true;
    std::function<bool(UndoNode*)> cancels;
    std::function<bool(UndoNode*)> merges;
};

// A move that merges with a previous move pushed within the merge window,
// as the canvas's drag commands do.
class TimedMove : public MockCommand
{
public:
    TimedMove(QStringList& log, QString name) : MockCommand(log, std::move(name), UndoType_MoveShapes)
    {
        merges = [this](UndoNode* previous) {
            auto* move = dynamic_cast<TimedMove*>(previous);
            if (!move || !withinUndoMergeWindow(move->stamp, stamp))
                return false;
            before = move->before; // keep the state from before the first move
            return true;
        };
    }
    qint64 stamp = undoClockMs();
    QString before = label;
};

QStringList names(const MinList& list)
{
    QStringList out;
    for (MinNode* n = list.head; n; n = n->next)
        out << static_cast<UndoNode*>(n)->name();
    return out;
}

struct UndoHistoryTest : ::testing::Test {
    QStringList log;
    EventRecorder events;
    UndoHistory history;

    MockCommand* command(const QString& name, int type = UndoType_Plain)
    {
        return new MockCommand(log, name, type);
    }
    void pushAll(const QStringList& labels, int type = UndoType_Plain)
    {
        for (const QString& l : labels)
            history.push(command(l, type));
    }
};

const QVector<int> pushEvents{LE_Repaint, LE_UndoHistoryChanged};
const QVector<int> stepEvents{LE_Repaint, LE_UndoPerformed};

} // namespace

TEST_F(UndoHistoryTest, PushUndoRedoMoveEntriesAndTellTheWindow)
{
    history.push(nullptr);
    EXPECT_TRUE(events.codes().isEmpty());
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.undoText(), QString());

    pushAll({"a", "b"});
    EXPECT_EQ(events.codes(), pushEvents + pushEvents);
    EXPECT_EQ(names(history.undoList()), (QStringList{"b", "a"}));
    EXPECT_EQ(history.undoText(), "b");
    EXPECT_TRUE(log.isEmpty()); // pushing never runs a command

    events.clear();
    history.undo();
    history.undo();
    EXPECT_EQ(events.codes(), stepEvents + stepEvents);
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(names(history.redoList()), (QStringList{"a", "b"}));
    EXPECT_EQ(history.redoText(), "a");

    history.redo();
    EXPECT_EQ(log, (QStringList{"undo b", "undo a", "redo a"}));
    EXPECT_EQ(history.undoText(), "a");
    EXPECT_EQ(history.redoText(), "b");
}

TEST_F(UndoHistoryTest, UndoAndRedoOnEmptyListsDoNothing)
{
    history.undo();
    history.redo();
    EXPECT_TRUE(events.codes().isEmpty());
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(UndoHistoryTest, PushDiscardsRedoEntriesAlsoInsideAnOpenGroup)
{
    pushAll({"a", "b"});
    history.undo();
    history.undo();
    log.clear();

    history.beginGroup();
    history.push(command("c"));
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(log, (QStringList{"delete a", "delete b"})); // newest first
    EXPECT_FALSE(history.canUndo()); // c is still in the open group
    history.endGroup();
    EXPECT_EQ(names(history.undoList()), QStringList{"c"});
}

TEST_F(UndoHistoryTest, MergingReplacesThePreviousTypedCommand)
{
    auto* first = command("first", UndoType_EditVerts);
    history.push(first);
    auto* second = command("second", UndoType_EditVerts);
    UndoNode* offered = nullptr;
    second->merges = [&](UndoNode* p) {
        offered = p;
        return true;
    };
    history.push(second);

    EXPECT_EQ(offered, first);
    EXPECT_EQ(log, QStringList{"delete first"});
    EXPECT_EQ(names(history.undoList()), QStringList{"second"});
}

TEST_F(UndoHistoryTest, PlainCommandsAndCommandsAfterPlainOnesAreNeverCompared)
{
    bool asked = false;
    auto ask = [&](UndoNode*) { return asked = true; };
    history.push(command("plain"));
    auto* typed = command("typed", UndoType_MoveShapes);
    typed->merges = ask;
    typed->cancels = ask;
    history.push(typed);
    auto* plain = command("plain 2");
    plain->merges = ask;
    plain->cancels = ask;
    history.push(plain);
    EXPECT_FALSE(asked);
    EXPECT_EQ(history.undoList().count, 3u);
}

TEST_F(UndoHistoryTest, CancellingPairLeavesNothingAndStillTellsTheWindow)
{
    history.push(command("old"));
    history.push(command("rotate", UndoType_ChangeWarpPoints));
    auto* back = command("rotate back", UndoType_ChangeWarpPoints);
    back->cancels = [](UndoNode*) { return true; };
    events.clear();
    history.push(back);

    EXPECT_EQ(log, (QStringList{"undo rotate back", "undo rotate", "delete rotate", "delete rotate back"}));
    EXPECT_EQ(names(history.undoList()), QStringList{"old"});
    EXPECT_EQ(events.codes(), pushEvents);
}

TEST_F(UndoHistoryTest, MovesMergeOnlyWithinTheWindowOfTheMonotonicClock)
{
    qint64 now = 1000;
    setUndoClock([&] { return now; });
    struct Restore {
        ~Restore() { setUndoClock({}); }
    } restore;

    history.push(new TimedMove(log, "m1"));
    now += 200;
    history.push(new TimedMove(log, "m2"));
    ASSERT_EQ(history.undoList().count, 1u);
    EXPECT_EQ(static_cast<TimedMove*>(history.newestUndo())->before, "m1");

    now += 400;
    history.push(new TimedMove(log, "m3"));
    EXPECT_EQ(history.undoList().count, 2u);
}

TEST(UndoClock, MergeWindowTakesOnlyForwardStepsUpToTheLimit)
{
    struct Case {
        qint64 previous, current;
        bool merges;
    };
    const Case cases[] = {
        {1000, 1000, true},  {1000, 1300, true},         {1000, 1301, false},
        {1000, 999, false},  // the clock never runs back; a smaller stamp is not "just after"
        {86'399'900, 100, false}, // what a time-of-day clock shows across midnight
    };
    for (const Case& c : cases)
        EXPECT_EQ(withinUndoMergeWindow(c.previous, c.current), c.merges) << c.previous << " -> " << c.current;

    const qint64 a = undoClockMs();
    const qint64 b = undoClockMs();
    EXPECT_LE(a, b);
}

TEST_F(UndoHistoryTest, GroupOfOneIsTheCommandAndEmptyGroupLeavesNothing)
{
    history.beginGroup();
    history.setGroupName("ignored");
    history.push(command("only"));
    history.endGroup();
    EXPECT_EQ(names(history.undoList()), QStringList{"only"});
    EXPECT_EQ(history.newestUndo()->typeId(), UndoType_Plain);

    events.clear();
    history.beginGroup();
    history.endGroup();
    history.endGroup(); // none open: nothing
    history.setGroupName("none open");
    EXPECT_EQ(history.undoList().count, 1u);
    EXPECT_TRUE(events.codes().isEmpty());
}

TEST_F(UndoHistoryTest, GroupIsNamedAfterItsNewestCommandUnlessNamed)
{
    history.beginGroup();
    pushAll({"first", "second"});
    history.endGroup();
    EXPECT_EQ(history.undoText(), "second");

    history.beginGroup();
    history.setGroupName("Delete Layer");
    pushAll({"x", "y"});
    history.endGroup();
    EXPECT_EQ(history.undoText(), "Delete Layer");
    EXPECT_EQ(history.newestUndo()->typeId(), UndoType_Group);
}

TEST_F(UndoHistoryTest, NestedGroupsUndoNewestFirstAndRedoOldestFirst)
{
    history.beginGroup();
    history.push(command("a"));
    history.beginGroup();
    pushAll({"b", "c"});
    history.endGroup();
    EXPECT_EQ(history.undoList().count, 0u);
    history.push(command("d"));
    history.endGroup();

    ASSERT_EQ(history.undoList().count, 1u);
    EXPECT_EQ(history.openGroupCount(), 0);
    history.undo();
    EXPECT_EQ(log, (QStringList{"undo d", "undo c", "undo b", "undo a"}));
    log.clear();
    history.redo();
    EXPECT_EQ(log, (QStringList{"redo a", "redo b", "redo c", "redo d"}));
}

TEST_F(UndoHistoryTest, FirstCommandInAGroupIsNeverMerged)
{
    history.push(command("outside", UndoType_MoveShapes));
    history.beginGroup();
    auto* inside = command("inside", UndoType_MoveShapes);
    inside->merges = [](UndoNode*) { return true; };
    history.push(inside);
    history.push(command("more"));
    history.endGroup();
    EXPECT_EQ(history.undoList().count, 2u);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(UndoHistoryTest, AppendToLastWrapsAPlainEntryInAGroupBearingItsName)
{
    history.push(command("draw"));
    events.clear();
    history.appendToLast(command("attach"));
    EXPECT_TRUE(events.codes().isEmpty());
    ASSERT_EQ(history.undoList().count, 1u);
    EXPECT_EQ(history.newestUndo()->typeId(), UndoType_Group);
    EXPECT_EQ(history.undoText(), "draw");

    history.appendToLast(command("tidy")); // joins the same group
    EXPECT_EQ(history.undoList().count, 1u);
    history.undo();
    EXPECT_EQ(log, (QStringList{"undo tidy", "undo attach", "undo draw"}));
}

TEST_F(UndoHistoryTest, AppendToLastIsAPushWhenEmptyOrWhileAGroupIsOpen)
{
    history.appendToLast(command("first"));
    EXPECT_EQ(events.codes(), pushEvents);
    EXPECT_EQ(history.newestUndo()->typeId(), UndoType_Plain);

    history.beginGroup();
    history.appendToLast(command("g1"));
    history.appendToLast(command("g2"));
    history.endGroup();
    EXPECT_EQ(names(history.undoList()), (QStringList{"g2", "first"}));
}

TEST_F(UndoHistoryTest, CombineLastTwoOfPlainCommandsMakesAGroupNamedAfterTheOlder)
{
    history.combineLastTwo(); // too few: nothing
    pushAll({"keep", "older", "newer"});
    history.undo();
    history.redo();
    history.push(command("newest"));
    history.undo(); // leaves a redo entry that the combining push discards
    events.clear();
    history.combineLastTwo();

    EXPECT_EQ(events.codes(), pushEvents);
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(names(history.undoList()), (QStringList{"older", "keep"}));
    log.clear();
    history.undo();
    EXPECT_EQ(log, (QStringList{"undo newer", "undo older"}));
}

TEST_F(UndoHistoryTest, CombineLastTwoJoinsAnExistingGroup)
{
    struct Case {
        bool olderIsGroup;
        QString name;
    };
    for (const Case& c : {Case{true, "older group"}, Case{false, "newer group"}}) {
        history.clear();
        log.clear();
        auto pushGroup = [&](const QString& name) {
            history.beginGroup();
            history.setGroupName(name);
            pushAll({name + " 1", name + " 2"});
            history.endGroup();
        };
        c.olderIsGroup ? pushGroup("older group") : history.push(command("older"));
        c.olderIsGroup ? history.push(command("newer")) : pushGroup("newer group");
        history.combineLastTwo();

        ASSERT_EQ(history.undoList().count, 1u);
        EXPECT_EQ(history.undoText(), c.name);
        history.undo();
        const QStringList expected = c.olderIsGroup
            ? QStringList{"undo newer", "undo older group 2", "undo older group 1"}
            : QStringList{"undo newer group 2", "undo newer group 1", "undo older"};
        EXPECT_EQ(log, expected);
    }
}

TEST_F(UndoHistoryTest, RemoveTopOfTypeLooksOnlyAtTheNewestEntryOfEachList)
{
    history.push(command("deform 1", UndoType_ChangeDeformPoints));
    history.push(command("plain"));
    EXPECT_FALSE(history.removeTopOfType(UndoType_ChangeDeformPoints));

    history.undo(); // plain is now the newest redo entry
    EXPECT_TRUE(history.removeTopOfType(UndoType_ChangeDeformPoints)); // newest undo entry
    EXPECT_FALSE(history.removeTopOfType(UndoType_ChangeDeformPoints));

    history.push(command("circle", UndoType_GenerateTangentCircle));
    history.undo();
    history.push(command("other"));
    history.push(command("circle 2", UndoType_GenerateTangentCircle));
    history.undo();
    events.clear();
    EXPECT_TRUE(history.removeTopOfType(UndoType_GenerateTangentCircle)); // from the redo list
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(names(history.undoList()), QStringList{"other"});
    EXPECT_TRUE(events.codes().isEmpty());
}

TEST_F(UndoHistoryTest, ClearDeletesUndoThenRedoEntriesAndKeepsOpenGroups)
{
    pushAll({"a", "b"});
    history.undo();
    history.beginGroup();
    log.clear();
    history.clear();
    EXPECT_EQ(log, (QStringList{"delete a", "delete b"}));
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.openGroupCount(), 1);
    history.push(command("c"));
    history.endGroup();
    EXPECT_EQ(history.undoText(), "c");
}

namespace {

// The steps of a saved-state case, one word each; "push" is a plain edit,
// "select" a step that changes no document, "mark" a tool's mark (typed, no
// change), "edit" and "text" typed edits, "merge" an edit that merges with
// the one before, "cancel" one that cancels it, "outside" an edit outside
// the history, "takeText" and "takeMark" take the newest entry of that type
// off the top.
struct SavedPointCase {
    const char* name;
    QStringList steps;
    QString modifiedAfterEach; // '1' modified, '0' not, after each step
};

// A history over a document of its own.
struct SavedPointRun {
    QStringList log;
    ProjectDocument document;
    UndoHistory history;
    int made = 0;

    SavedPointRun()
    {
        history.setDocumentSource([this] { return &document; });
    }
    MockCommand* make(int type, bool changes = true)
    {
        auto* command = new MockCommand(log, QString::number(++made), type);
        command->changes = changes;
        return command;
    }
    void run(const QString& step)
    {
        if (step == "save") {
            history.markSaved();
        } else if (step == "push") {
            history.push(make(UndoType_Plain));
        } else if (step == "select") {
            history.push(make(UndoType_Plain, false));
        } else if (step == "mark") {
            history.push(make(UndoType_GenerateTangentCircle, false));
        } else if (step == "edit") {
            history.push(make(UndoType_EditVerts));
        } else if (step == "text") {
            history.push(make(UndoType_ChangeTextString));
        } else if (step == "merge") {
            MockCommand* merging = make(UndoType_EditVerts);
            merging->merges = [](UndoNode*) { return true; };
            history.push(merging);
        } else if (step == "cancel") {
            MockCommand* back = make(UndoType_EditVerts);
            back->cancels = [](UndoNode*) { return true; };
            history.push(back);
        } else if (step == "undo") {
            history.undo();
        } else if (step == "redo") {
            history.redo();
        } else if (step == "outside") {
            document.markChanged();
        } else if (step == "amend") {
            history.newestEntryAmended();
        } else if (step == "append") {
            history.appendToLast(make(UndoType_Plain));
        } else if (step == "combine") {
            history.combineLastTwo();
        } else if (step == "begin") {
            history.beginGroup();
        } else if (step == "end") {
            history.endGroup();
        } else if (step == "takeText") {
            history.removeTopOfType(UndoType_ChangeTextString);
        } else if (step == "takeMark") {
            history.removeTopOfType(UndoType_GenerateTangentCircle);
        } else if (step == "clear") {
            history.clear();
        } else {
            FAIL() << "unknown step " << step.toStdString();
        }
    }
};

} // namespace

using UndoSavedPoint = GlobalStateFixture;

// The modified flag follows the history: a step that changes the document
// marks it, a step back to where it was saved clears it, unless that point
// is gone or an edit outside the history came between.
TEST_F(UndoSavedPoint, TheModifiedFlagFollowsEveryStepOfTheHistory)
{
    const SavedPointCase cases[] = {
        {"an edit, its undo and redo", {"save", "push", "undo", "redo"}, "0101"},
        {"saved after the edit", {"push", "save", "undo", "redo"}, "1010"},
        {"a selection changes nothing", {"save", "select", "push", "undo"}, "0010"},
        {"a selection ahead of the saved point", {"select", "save", "undo", "redo"}, "1000"},
        {"an edit outside the history stays", {"save", "push", "outside", "undo"}, "0111"},
        {"undone past the saved point", {"push", "push", "save", "undo", "undo", "redo", "redo"}, "1101110"},
        {"a new edit drops the saved point ahead", {"push", "save", "undo", "push", "undo"}, "10111"},
        {"merged into the saved edit", {"edit", "save", "merge", "undo"}, "1011"},
        {"a pair that cancels, back where saved", {"save", "edit", "cancel"}, "010"},
        {"a tool's mark on and off", {"save", "mark", "takeMark"}, "000"},
        {"an edit amended, undone", {"save", "push", "amend", "undo"}, "0110"},
        {"the saved edit amended", {"push", "save", "amend", "undo", "redo"}, "10111"},
        {"appended to the saved edit", {"push", "save", "append", "undo", "redo"}, "10111"},
        {"a group, undone", {"save", "begin", "push", "push", "end", "undo"}, "001110"},
        {"combined after the save", {"push", "push", "save", "combine", "undo", "redo"}, "110010"},
        {"a typing run taken off and pushed anew", {"save", "text", "takeText", "text", "undo"}, "01110"},
        {"cleared", {"save", "push", "clear", "push", "undo"}, "01111"},
    };
    for (const SavedPointCase& c : cases) {
        SCOPED_TRACE(c.name);
        SavedPointRun run;
        run.document.modified = true;
        ASSERT_EQ(c.steps.size(), c.modifiedAfterEach.size());
        QString seen;
        for (const QString& step : c.steps) {
            run.run(step);
            seen += run.document.modified ? u'1' : u'0';
        }
        EXPECT_EQ(seen, c.modifiedAfterEach) << c.steps.join(u' ').toStdString();
    }
}

using GlobalUndoHistory = GlobalStateFixture;

TEST_F(GlobalUndoHistory, LivesInTheGlobalRecordAndStartsEmptyWithEachProgram)
{
    QStringList log;
    undoHistory().push(new MockCommand(log, "edit"));
    EXPECT_EQ(&undoHistory(), &appStartupRecord().undoHistory);
    EXPECT_EQ(undoHistory().undoText(), "edit");
    resetAppStartupRecord();
    EXPECT_EQ(log, QStringList{"delete edit"});
    EXPECT_FALSE(undoHistory().canUndo());
}
