#include "MainWindowFixture.h"
#include "app/window/ScriptedWindowDriver.h"
#include "app/messages/MessageBoxDriver.h"

#include "VirtualDisplay.h"

#include "canvas/EditWindow.h"
#include "commands/ContextHelp.h"
#include "dialogs/HelpDialog.h"

#include "AppStartupRecord.h"
#include "base/Core_Docs.h"

#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <functional>

namespace {

// The window with a documentation index that names every key's page
// "https://docs.test/<key>" and an opener that notes the pages asked for.
class ContextHelp : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        const QString index = folder.filePath(QStringLiteral("docs.json"));
        QJsonObject keys;
        for (const char* key : {"GroupUngroup", "StarTool", "ArrangementToolbar", "MovToSelection", "MoveToSelection",
                                "SelectionTool", "StatusBar", "NumericEdits"})
            keys.insert(QString::fromLatin1(key), QStringLiteral("https://docs.test/") + QString::fromLatin1(key));
        QFile file(index);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(keys).toJson());
        file.close();
        docs = std::make_unique<Core_Docs>(QStringLiteral("https://docs.test/"), QString(), index);
        docs->loadIndex();
        docs->setUrlOpener([this](const QUrl& url) {
            opened.append(url.path().mid(1));
            return true;
        });
        previous = Core_Docs::installed();
        Core_Docs::install(docs.get());
    }
    void TearDown() override
    {
        Core_Docs::install(previous);
        MainWindowFixture::TearDown();
    }

    // Points at the middle of the widget and asks for help.
    void helpOver(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible());
        QCursor::setPos(widget->mapToGlobal(widget->rect().center()));
        QTest::qWait(50);
        windowParts(*window).contextHelp().showHelp();
    }
    // Shows the long arrange bar where the short one is (the mode switch's swap).
    QToolBar* showLongArrangeBar()
    {
        form().tbArrangement->hide();
        form().tbArrangeLong->show();
        QTest::qWait(50);
        return form().tbArrangeLong;
    }

    // The page the help dialog shows when the action opens it; -1 when none opened.
    int pageOfHelpDialogOpenedBy(const std::function<void()>& action)
    {
        int page = -1;
        // Looks for the dialog until it is up, from inside its own event loop.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<HelpDialog*>(QApplication::activeModalWidget())) {
                page = dialog->currentPage();
                dialog->reject();
            }
        });
        poll.start();
        action();
        return page;
    }

    QTemporaryDir folder;
    std::unique_ptr<Core_Docs> docs;
    Core_Docs* previous = nullptr;
    QStringList opened;
};

TEST_F(ContextHelp, ButtonsBarsAndTheCanvasToolOpenTheirPages)
{
    QToolBar* longBar = showLongArrangeBar();
    helpOver(longBar->widgetForAction(form().actionGroup));
    helpOver(longBar->widgetForAction(form().actionMove_Selection));
    helpOver(window->statusBar());

    form().tbArrangeLong->hide();
    form().tbArrangement->show();
    QTest::qWait(50);
    helpOver(form().tbArrangement->widgetForAction(form().actionMove_Selection));

    form().actionStar->trigger();
    helpOver(form().ewEdit);
    EXPECT_EQ(opened, QStringList({"GroupUngroup", "MoveToSelection", "StatusBar", "MovToSelection", "StarTool"}));
}

TEST_F(ContextHelp, EmptyStretchOfABarOpensTheBarsPageAndHiddenBarsTakeNoPart)
{
    QToolBar* longBar = showLongArrangeBar();
    // The far end of the bar holds no button.
    const QRect bar = longBar->rect();
    QCursor::setPos(longBar->mapToGlobal(QPoint(bar.right() - 2, bar.center().y())));
    QTest::qWait(50);
    ASSERT_EQ(longBar->childAt(longBar->mapFromGlobal(QCursor::pos())), nullptr) << "the bar is full of buttons";
    windowParts(*window).contextHelp().showHelp();
    EXPECT_EQ(opened, QStringList({"ArrangementToolbar"}));
}

TEST_F(ContextHelp, NothingKnownUnderTheCursorOpensTheHelpDialog)
{
    // The selection tool has no page of its own on the canvas.
    form().actionSelect->trigger();
    EXPECT_EQ(pageOfHelpDialogOpenedBy([&] { helpOver(form().ewEdit); }), HelpDialog::HotkeysPage);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(pageOfHelpDialogOpenedBy([&] { form().actionAbout_Corvane->trigger(); }), HelpDialog::AboutPage);
}

TEST_F(ContextHelp, F1AsksForHelpAndAGalvoMovesItToF4)
{
    QToolBar* longBar = showLongArrangeBar();
    QWidget* group = longBar->widgetForAction(form().actionGroup);
    QCursor::setPos(group->mapToGlobal(group->rect().center()));
    QTest::qWait(50);
    QTest::keyClick(window.get(), Qt::Key_F1);
    QTest::keyClick(window.get(), Qt::Key_F4);
    EXPECT_EQ(opened, QStringList({"GroupUngroup"})) << "without a galvo only F1 is help";
    EXPECT_TRUE(form().actionHelp_and_Notes->text().endsWith("\tF1")) << "the menu names the key";

    ScriptedWindowDriver galvo;
    galvo.galvo = true;
    setCurrentProtocol(&galvo);
    opened.clear();
    {
        // A galvo's F1 is live framing, which says that nothing is output.
        MessageBoxDriver boxes({MessageBoxDriver::clickButton("OK")});
        QTest::keyClick(window.get(), Qt::Key_F1);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, "No Layers set to Output");
    }
    EXPECT_TRUE(opened.isEmpty()) << "a galvo's F1 is not help";
    window->activateWindow(); // the window has the keyboard again after the box
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F4);
    setCurrentProtocol(nullptr);
    EXPECT_EQ(opened, QStringList({"GroupUngroup"}));
}

// The cases above on a real X server, where the cursor is the server's.
TEST(ContextHelpUnderXvfb, FindsThePagesWithTheServersCursor)
{
    if (QGuiApplication::platformName() == u"xcb")
        GTEST_SKIP() << "already on X";
    const VirtualDisplayRun run = runOnVirtualDisplay(QStringLiteral("ContextHelp.*"), QStringLiteral("1920x1080x24"));
    ASSERT_TRUE(run.displayStarted) << "Xvfb gave no display";
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("[  PASSED  ] 4 tests")) << run.output.toStdString();
}

} // namespace
