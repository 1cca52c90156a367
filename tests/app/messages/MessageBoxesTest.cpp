#include "mainwindow/MainWindow.h"
#include "app/messages/MessageBoxDriver.h"
#include "messages/AlertBox.h"
#include "messages/AlertIcons.h"
#include "messages/CoreMessageHandlers.h"
#include "messages/MessageBoxes.h"

#include "base/CriticalMessage.h"
#include "base/UserQuestions.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>

namespace {

using Driver = MessageBoxDriver;

// One box, one user action, one answer.
struct AnswerCase {
    const char* name;
    std::function<int()> ask;
    Driver::Action action;
    int expected;
};

int yesNo(bool defaultYes)
{
    return showWarningMessage("Title", "Question?", true, defaultYes, nullptr);
}

int okOrAction(bool defaultOk)
{
    return askWarningOkOrAction("Title", "Text", "Show me", defaultOk, nullptr);
}

int twoWay(bool defaultFirst)
{
    return askWarningTwoWay("Title", "Text", "Keep", "Drop", defaultFirst, nullptr);
}

int threeWay(int defaultCode)
{
    return askWarningThreeWay("Title", "Text", "&Open", "&Import", "&Cancel", defaultCode, nullptr);
}

// The plain text a rich-text label shows, and whether it holds a link.
struct Rendered {
    QString plain;
    bool hasLink = false;
};

Rendered render(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    Rendered result;
    result.plain = document.toPlainText();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            result.hasLink = result.hasLink || it.fragment().charFormat().isAnchor();
    }
    return result;
}

} // namespace

TEST(MessageBoxes, AnswersFollowTheKeysAndButtonsPressed)
{
    const QList<AnswerCase> cases = {
        {"yes/no, default No: Enter", [] { return yesNo(false); }, Driver::key(Qt::Key_Return), false},
        {"yes/no, default No: plain Y", [] { return yesNo(false); }, Driver::key(Qt::Key_Y), true},
        {"yes/no, default Yes: Enter", [] { return yesNo(true); }, Driver::key(Qt::Key_Return), true},
        {"yes/no, default Yes: plain N", [] { return yesNo(true); }, Driver::key(Qt::Key_N), false},
        {"yes/no: Escape answers No", [] { return yesNo(true); }, Driver::key(Qt::Key_Escape), false},
        {"yes/no: closing answers No", [] { return yesNo(true); }, Driver::close(), false},
        {"notice: Escape still answers true",
         [] { return int(showWarningMessage("Title", "Notice", false, false, nullptr)); },
         Driver::key(Qt::Key_Escape), true},
        {"ok-or-action: Escape answers Ok", [] { return okOrAction(false); }, Driver::key(Qt::Key_Escape), true},
        {"ok-or-action: Enter on the default action", [] { return okOrAction(false); },
         Driver::key(Qt::Key_Return), false},
        {"ok-or-action: plain O", [] { return okOrAction(false); }, Driver::key(Qt::Key_O), true},
        {"ok-or-action: the action", [] { return okOrAction(true); }, Driver::clickButton("Show me"), false},
        {"two-way: Enter on the first", [] { return twoWay(true); }, Driver::key(Qt::Key_Return), true},
        {"two-way: Enter on the second", [] { return twoWay(false); }, Driver::key(Qt::Key_Return), false},
        {"two-way: Escape presses the second", [] { return twoWay(true); }, Driver::key(Qt::Key_Escape), false},
        {"three-way: the first", [] { return threeWay(2); }, Driver::clickButton("&Open"), 0},
        {"three-way: Enter on the default second", [] { return threeWay(1); }, Driver::key(Qt::Key_Return), 1},
        {"three-way: Escape", [] { return threeWay(0); }, Driver::key(Qt::Key_Escape), 2},
        {"three-way: closed", [] { return threeWay(0); }, Driver::close(), 2},
    };
    for (const AnswerCase& c : cases) {
        const Driver driver({c.action});
        EXPECT_EQ(c.ask(), c.expected) << c.name;
        EXPECT_EQ(driver.seen().size(), 1) << c.name;
    }
}

TEST(MessageBoxes, ShareOneLook)
{
    const Driver driver({Driver::key(Qt::Key_Return), Driver::key(Qt::Key_Return), Driver::key(Qt::Key_Return),
                         Driver::key(Qt::Key_Return)});
    showCriticalMessage("Critical", "a < b, and no tag", true, true, nullptr);
    showPlainMessage("Plain", "one<br>two", false, false, nullptr);
    askWarningOkOrAction("Action", "Text", "Open the settings", true, nullptr);
    askQuestionThreeWay("Three", "Text", "A", "B", "C", 0, nullptr);
    ASSERT_EQ(driver.seen().size(), 4);
    const auto& boxes = driver.seen();

    // Our own icon, loaded from the compiled-in artwork; none for the plain box.
    EXPECT_FALSE(alertIcon(AlertIcon::Critical).isNull());
    EXPECT_EQ(boxes[0].icon.cacheKey(), alertIcon(AlertIcon::Critical).cacheKey());
    EXPECT_TRUE(boxes[1].icon.isNull());
    EXPECT_EQ(boxes[3].icon.cacheKey(), alertIcon(AlertIcon::Question).cacheKey());

    // A lone "<" keeps the automatic format; a tag makes rich text; the text is never changed.
    EXPECT_EQ(boxes[0].format, Qt::AutoText);
    EXPECT_EQ(boxes[0].text, "a < b, and no tag");
    EXPECT_EQ(boxes[1].format, Qt::RichText);
    EXPECT_EQ(boxes[1].text, "one<br>two");

    EXPECT_TRUE(boxes[0].buttons.contains("&Yes"));
    EXPECT_TRUE(boxes[0].buttons.contains("&No"));
    EXPECT_TRUE(boxes[2].buttons.contains("&Ok"));
    EXPECT_TRUE(boxes[2].buttons.contains("Open the settings"));
    for (const auto& box : boxes)
        EXPECT_GE(box.width, 600) << box.title.toStdString();
}

TEST(MessageBoxes, TakeTheMainWindowAsParentWhenOneExists)
{
    {
        const Driver driver({Driver::key(Qt::Key_Return)});
        showInfoMessage("Start-up", "No window yet", false, false, nullptr);
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen()[0].parent, nullptr);
    }
    MainWindow window;
    const Driver driver({Driver::key(Qt::Key_Return)});
    showSuccessMessage("Done", "With the window", false, false, nullptr);
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_EQ(driver.seen()[0].parent, &window);
}

TEST(MessageBoxes, PlainAlertTextShowsOutsideTextAsWritten)
{
    const QStringList texts = {"a < b & c > d", "File '<a href=\"https://example.invalid\">here</a>'",
                               "first line\nsecond line", "  two leading blanks", "<b>not bold</b>"};
    for (const QString& text : texts) {
        const Rendered shown = render(plainAlertText(text));
        EXPECT_EQ(shown.plain, text) << text.toStdString();
        EXPECT_FALSE(shown.hasLink) << text.toStdString();
    }
}

TEST(MessageBoxes, CoreMessagesAreShownAsPlainText)
{
    installCoreMessageHandlers();
    const QString fileName = "<a href=\"https://example.invalid\">photo</a>.png";
    const Driver driver({Driver::key(Qt::Key_Return), Driver::key(Qt::Key_Y), Driver::key(Qt::Key_Escape)});

    showCriticalMessage("Image not found", "The image file '" + fileName + "' could not be found");
    const bool yes = showWarningMessage("Troubleshooting", "Continue?", true, false);
    const int answer = askWarningThreeWay("Check", "Text", {"Continue", "Show me", "Cancel"}, 0);

    setWarningMessageHandler({});
    setThreeWayQuestionHandler({});
    setCriticalMessageHandler({});
    ASSERT_EQ(driver.seen().size(), 3);
    EXPECT_TRUE(yes);
    EXPECT_EQ(answer, 2);
    const Rendered shown = render(driver.seen()[0].text);
    EXPECT_EQ(shown.plain, "The image file '" + fileName + "' could not be found");
    EXPECT_FALSE(shown.hasLink);
    EXPECT_EQ(driver.seen()[0].icon.cacheKey(), alertIcon(AlertIcon::Critical).cacheKey());
    QStringList buttons = driver.seen()[2].buttons;
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"Cancel", "Continue", "Show me"}));
}

TEST(AlertIcons, PreparedOnceAndRescaledOnlyWhenTheRatioChanges)
{
    prepareAlertIcons(1.0f);
    const QPixmap& tick = alertIcon(AlertIcon::Success);
    ASSERT_FALSE(tick.isNull());
    EXPECT_EQ(tick.size(), QSize(64, 64));
    EXPECT_EQ(tick.devicePixelRatio(), 1.0);
    const qint64 before = tick.cacheKey();
    prepareAlertIcons(1.0f);
    EXPECT_EQ(alertIcon(AlertIcon::Success).cacheKey(), before);

    prepareAlertIcons(2.0f);
    EXPECT_EQ(alertIcon(AlertIcon::Success).devicePixelRatio(), 2.0);
    const qint64 scaled = alertIcon(AlertIcon::Success).cacheKey();
    prepareAlertIcons(2.0f);
    EXPECT_EQ(alertIcon(AlertIcon::Success).cacheKey(), scaled);
    prepareAlertIcons(1.0f);
    EXPECT_EQ(alertIcon(AlertIcon::Warning).devicePixelRatio(), 1.0);
}
