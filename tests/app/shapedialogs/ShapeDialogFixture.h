#pragma once

#include "app/ShapeWindowFixture.h"

#include "AppStartupRecord.h"

#include "base/LaserEvent.h"
#include "base/UserQuestions.h"
#include "canvas/EditWindow.h"
#include "canvas/ToolId.h"
#include "files/AutosaveKeeper.h"

#include <QCoreApplication>
#include <QDialog>
#include <QStringList>
#include <QTemporaryDir>

// The real main window with a shape tool dialog opened by its command: the
// dialog beside the canvas, its controls by object name, the warnings it
// asked (answered as the test says) and what the document holds.
class ShapeDialogFixture : public ShapeWindowFixture
{
protected:
    void SetUp() override
    {
        ShapeWindowFixture::SetUp();
        // The preferences these dialogs save go to a folder of this test alone:
        // tests running beside it save theirs too, and a test reading the file
        // back would read another's values.
        ASSERT_TRUE(settings.isValid());
        sharedSettingsFolder = appStartupRecord().settingsFolderCache;
        appStartupRecord().settingsFolderCache = settings.path();
        setWarningMessageHandler([this](const QString& title, const QString&, bool, bool) {
            warnings.append(title);
            warnedWithDialogOpen.append(windowParts(*window).modelessDialog() != nullptr);
            return answerYes;
        });
    }
    void TearDown() override
    {
        setWarningMessageHandler({});
        ShapeWindowFixture::TearDown();
        appStartupRecord().settingsFolderCache = sharedSettingsFolder;
    }

    template <class Dialog>
    Dialog* open(const char* action)
    {
        runCommand(action);
        return qobject_cast<Dialog*>(windowParts(*window).modelessDialog());
    }
    template <class Widget>
    Widget* control(QDialog* dialog, const char* name)
    {
        auto* widget = dialog->findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Lets the tool window's close handling and the deferred deletes run.
    void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // A modified project whose autosave clock runs, as it does while the user works.
    void startAutosave()
    {
        prefs->AutoSaveSeconds = 60;
        doc().modified = true;
        sendLaserEvent(LE_ShapesAddedRemoved);
        window->autosave()->start();
    }
    // The tool dialog session's marks: the pan tool, the canvas leaving keys to it, autosave paused.
    void expectToolDialogSession()
    {
        EXPECT_EQ(window->canvas()->toolMode(), Tool_Pan);
        EXPECT_TRUE(window->canvas()->toolDialogOpen);
        EXPECT_FALSE(window->autosave()->isRunning());
    }
    void expectSessionOver()
    {
        EXPECT_EQ(windowParts(*window).modelessDialog(), nullptr);
        EXPECT_EQ(window->canvas()->toolMode(), Tool_Select);
        EXPECT_FALSE(window->canvas()->toolDialogOpen);
        EXPECT_TRUE(window->autosave()->isRunning());
    }
    // The document's top-level shapes in drawing order.
    QList<Shape*> topShapes()
    {
        QList<Shape*> out;
        for (MinNode* node = doc().shapes.head; node; node = node->next)
            out.append(static_cast<Shape*>(node));
        return out;
    }
    int undoSteps() { return int(undoHistory().undoList().count); }

    QStringList warnings;
    QList<bool> warnedWithDialogOpen;
    QTemporaryDir settings;
    QString sharedSettingsFolder;
    bool answerYes = true;
};
