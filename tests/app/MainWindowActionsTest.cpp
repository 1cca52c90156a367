#include "MainWindowFixture.h"

#include "mainwindow/WindowPreferences.h"
#include "TestPaths.h"

#include "MessageCapture.h"
#include "commands/CommandTable.h"
#include "editing/ClipboardController.h"
#include "editing/TextEditController.h"
#include "layers/LayerPanel.h"
#include "job/JobPanel.h"
#include "selection/SelectionBar.h"
#include "files/ProjectFiles.h"

#include "canvas/EditWindow.h"
#include "machine/MachinePanel.h"
#include "machine/MachineSounds.h"
#include "document/ProjectDocument.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoHistory.h"
#include "canvas/ToolBarButtons.h"
#include "window/CurrentTool.h"

#include <QDockWidget>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QShortcut>
#include <QSignalSpy>
#include <QSoundEffect>

#include <gtest/gtest.h>

namespace {

using MainWindowActions = MainWindowFixture;
using MainWindowShortcuts = MainWindowFixture;

// Whether the object belongs to a dock's own widget (the material library has
// its own form, whose actions reach its own slots).
bool insideADock(const MainWindow& window, const QObject* object)
{
    for (const QObject* parent = object->parent(); parent && parent != &window; parent = parent->parent())
        if (qobject_cast<const QDockWidget*>(parent))
            return true;
    return false;
}

QList<QAction*> formActions(const MainWindow& window)
{
    QList<QAction*> actions;
    for (QAction* action : window.findChildren<QAction*>())
        if (action->objectName().startsWith(QStringLiteral("action")) && !insideADock(window, action))
            actions.append(action);
    return actions;
}

// Actions a feature controller connects itself, without a slot of the
// action's name (the project files: ProjectFilesTest checks that each reaches
// it once; the device controller's Vexlar tools and Device Management; Toggle
// Side Panels, Adjust Image, Convert to Cut, Replace Image, New Window,
// Enable Debug Log, and the Galvo Z tool bar's Home Z, which the machine panel
// connects to the Move panel's Home Z: MachinePanelTest checks it homes axis 2).
const QStringList controllerActions = {"action_New",    "action_Open",            "action_Save",
                                       "actionSave_As", "actionSave_As_Template", "actionImport",
                                       "actionEdit_Calibration_Value", "actionUpload_new_Firmware",
                                       "actionShow_Installed_Firmware", "actionDevice_Management",
                                       "actionToggle_Side_Panels", "actionAdjust_Image", "actionConvert_to_cut",
                                       "actionReplace_Image", "actionReplace_Image_To_Fit", "actionNew_Window",
                                       "actionEnable_Debug_Log", "actionHome_Z"};

// The window's own slot of the action's name, which the form's binding by name connects.
bool reachesWindowSlot(const QObject& handler, const QAction* action)
{
    const QByteArray name = action->objectName().toLatin1();
    const QMetaObject* meta = handler.metaObject();
    return meta->indexOfSlot("on_" + name + "_triggered()") >= 0 ||
           meta->indexOfSlot("on_" + name + "_triggered(bool)") >= 0 ||
           meta->indexOfSlot("on_" + name + "_toggled(bool)") >= 0;
}

// The slot an action reaches: its row's handler in the command table, the window's through the form's binding by
// name, the one of the same name of a feature controller, which connects its
// actions itself, or a handler a controller connected to it.
bool reachesSlot(const MainWindow& window, const QAction* action)
{
    if (const CommandRow* row = windowParts(window).commandTable().row(action->objectName()); row && row->run)
        return true;
    if (windowParts(window).jobPanel()->handles(action) || windowParts(window).selectionBar()->handles(action))
        return true;
    if (windowParts(window).clipboard().handles(action) || windowParts(window).textEditing().handles(action))
        return true;
    if (windowParts(window).layerPanel() && windowParts(window).layerPanel()->servesAction(action))
        return true;
    return reachesWindowSlot(window, action) || reachesWindowSlot(windowParts(window).windowPreferences(), action) ||
           controllerActions.contains(action->objectName());
}

// Or it is connected to a feature controller of the window, to the cameras
// dock, or to a handler of the window that is not a slot of the action's name
// (the check disconnects it: each test builds its own window).
bool reachesController(const MainWindow& window, const QAction* action)
{
    return QObject::disconnect(action, nullptr, windowParts(window).machinePanel(), nullptr) ||
           QObject::disconnect(action, nullptr, windowParts(window).camerasDock(), nullptr) ||
           QObject::disconnect(action, &QAction::triggered, &window, nullptr);
}

// Actions that run no slot by design: the aspect lock is a state, the view
// style a caption of the Window menu.
const QStringList slotlessActions = {"actionLock_Aspect", "actionView_Style"};

TEST_F(MainWindowActions, ConstructionChecksOnlyTheSelectionToolTheAspectLockTheViewStyleAndLayerZero)
{
    QStringList checked;
    for (QAction* action : formActions(*window))
        if (action->isChecked())
            checked.append(action->objectName());
    checked.sort();
    // The view style is the preferences' default: antialiased wireframe.
    EXPECT_EQ(checked,
              QStringList({"actionCut_0", "actionLock_Aspect", "actionSelect", "actionView_Wireframe_Smooth"}));
    for (QAction* action : {form().actionCopy, form().actionCut, form().actionPaste, form().actionGenerate_Tangent_Circle})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    // Export follows the project, which the window opens as it is built.
    EXPECT_EQ(form().actionExport->isEnabled(), currentDocument() != nullptr);
    EXPECT_FALSE(windowParts(*window).toolButtons().radiusLabel()->isEnabled());
    EXPECT_FALSE(windowParts(*window).toolButtons().radiusEntry()->isEnabled());
    EXPECT_FALSE(windowParts(*window).toolButtons().radiusLabelAction()->isVisible());
    EXPECT_FALSE(windowParts(*window).toolButtons().radiusEntryAction()->isVisible());
    EXPECT_FALSE(form().actionCamera_Calibrate->isVisible());
    EXPECT_FALSE(form().actionView_Style->isEnabled());
}

TEST_F(MainWindowActions, EveryEnabledActionReachesASlotAndEveryOtherIsPending)
{
    QSet<QString> names;
    for (QAction* action : formActions(*window)) {
        const QString name = action->objectName();
        names.insert(name);
        if (windowParts(*window).commandTable().isPending(name)) {
            EXPECT_FALSE(action->isEnabled()) << "pending but enabled: " << name.toStdString();
            EXPECT_FALSE(reachesSlot(*window, action)) << "built, still pending: " << name.toStdString();
        } else if (controllerActions.contains(name)) {
            EXPECT_FALSE(reachesWindowSlot(*window, action)) << "connected twice: " << name.toStdString();
        } else if (!slotlessActions.contains(name)) {
            EXPECT_TRUE(reachesSlot(*window, action) || reachesController(*window, action))
                << "no slot: " << name.toStdString();
        }
    }
    EXPECT_EQ(windowParts(*window).commandTable().missingActions(), QStringList()) << "rows of no action";

    // The refreshers cannot enable a pending command; a built one follows them
    // and its row: an action turned off from outside stays off through a refresh.
    setCommandEnabled(form().actionMulti_Trace, true);
    EXPECT_FALSE(form().actionMulti_Trace->isEnabled());
    setCommandEnabled(form().actionZoom_In, false);
    EXPECT_FALSE(form().actionZoom_In->isEnabled());
    windowParts(*window).updateEditActions();
    EXPECT_FALSE(form().actionZoom_In->isEnabled());
    setCommandEnabled(form().actionZoom_In, true);
    EXPECT_TRUE(form().actionZoom_In->isEnabled());
}

TEST(MainWindowConstruction, BindsEverySlotByNameWithoutWarnings)
{
    const MessageCapture log;
    {
        MainWindow window;
    }
    for (const QString& message : log.messages()) {
        EXPECT_FALSE(message.contains("No matching signal")) << message.toStdString();
        EXPECT_FALSE(message.contains("connectSlotsByName")) << message.toStdString();
    }
}

TEST_F(MainWindowActions, ToolActionsChooseTheCanvasTool)
{
    const std::pair<QAction*, int> tools[] = {{form().actionRectangle, 3}, {form().actionDualStar, 10},
                                              {form().actionPan_Drag_View, 17}, {form().actionSelect, 1}};
    for (const auto& [action, id] : tools) {
        action->trigger();
        EXPECT_EQ(form().ewEdit->toolMode(), id);
        EXPECT_EQ(windowParts(*window).currentTool().mode(), id);
        for (QAction* other : {form().actionSelect, form().actionRectangle, form().actionDualStar,
                               form().actionPan_Drag_View})
            EXPECT_EQ(other->isChecked(), other == action) << other->objectName().toStdString();
    }
}

// Types a key sequence's first key into the widget. QTest's keyClick refuses
// keys without a character of their own (Cancel), so the events carry no text.
void typeKey(QWidget* widget, const QKeySequence& sequence)
{
    const QKeyCombination key = sequence[0];
    QTest::sendKeyEvent(QTest::Press, widget, key.key(), QString(), key.keyboardModifiers());
    QTest::sendKeyEvent(QTest::Release, widget, key.key(), QString(), key.keyboardModifiers());
}

// Every window-wide shortcut reaches its action once, and only its action.
TEST_F(MainWindowShortcuts, EachWindowShortcutTriggersItsActionOnce)
{
    const QList<QAction*> actions = formActions(*window);
    for (QAction* action : actions) {
        action->setEnabled(true);
        // The test counts the triggers; the commands themselves stay out of it.
        for (const QObject* handler : {static_cast<const QObject*>(window.get()),
                                       static_cast<const QObject*>(&windowParts(*window).commandTable()),
                                       static_cast<const QObject*>(&window->projectFiles()),
                                       static_cast<const QObject*>(windowParts(*window).jobPanel()),
                                       static_cast<const QObject*>(windowParts(*window).selectionBar()),
                                       static_cast<const QObject*>(windowParts(*window).machinePanel()),
                                       static_cast<const QObject*>(windowParts(*window).layerPanel()),
                                       static_cast<const QObject*>(&windowParts(*window).windowPreferences()),
                                       static_cast<const QObject*>(&windowParts(*window).devices()),
                                       static_cast<const QObject*>(windowParts(*window).camerasDock())})
            QObject::disconnect(action, nullptr, handler, nullptr);
    }
    // Without a machine its menus are disabled or hidden; their shortcuts are counted all the same.
    for (QMenu* menu : window->findChildren<QMenu*>()) {
        menu->setEnabled(true);
        menu->menuAction()->setEnabled(true);
        menu->menuAction()->setVisible(true);
    }
    // Without a machine the Home button is hidden; shown, it is a focus that takes no keys.
    form().pbHome->show();
    form().pbHome->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form().pbHome->hasFocus(); }));
    const MessageCapture log;
    int typed = 0;
    for (QAction* action : actions) {
        if (action->shortcutContext() != Qt::WindowShortcut || !action->isVisible())
            continue;
        for (const QKeySequence& sequence : action->shortcuts()) {
            if (sequence.isEmpty())
                continue;
            QSignalSpy triggered(action, &QAction::triggered);
            typeKey(form().pbHome, sequence);
            EXPECT_EQ(triggered.count(), 1) << action->objectName().toStdString() << " "
                                            << sequence.toString().toStdString();
            ++typed;
        }
    }
    EXPECT_GE(typed, 1);
    for (const QString& message : log.messages())
        EXPECT_FALSE(message.contains("Ambiguous", Qt::CaseInsensitive)) << message.toStdString();
    // "Ctrl+Shift+[" is the forward jog, whose object name keeps its old spelling.
    QSignalSpy jog(form().actionJog_Laser_Foward, &QAction::triggered);
    typeKey(form().pbHome, QKeySequence(QStringLiteral("Ctrl+Shift+[")));
    EXPECT_EQ(jog.count(), 1);
}

TEST_F(MainWindowShortcuts, PageUpOnTheCanvasMovesTheSelectionForwardInTheDrawingOrder)
{
    ProjectDocument* document = currentDocument();
    ASSERT_NE(document, nullptr);
    auto* first = new PathShape;
    auto* second = new PathShape;
    document->AddShape(first, true);
    document->AddShape(second, true);
    window->selection().list.add(first);
    form().actionPush_forward_in_draw_order->setEnabled(true);

    auto* shortcut = form().ewEdit->findChild<QShortcut*>(QStringLiteral("shortcutPushForward"));
    ASSERT_NE(shortcut, nullptr);
    QSignalSpy canvasKey(shortcut, &QShortcut::activated);
    QSignalSpy action(form().actionPush_forward_in_draw_order, &QAction::triggered);
    form().ewEdit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form().ewEdit->hasFocus(); }));
    QTest::keyClick(form().ewEdit, Qt::Key_PageUp);
    EXPECT_EQ(canvasKey.count(), 1);
    EXPECT_EQ(action.count(), 0);
    EXPECT_EQ(document->LastShape(), first);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Move selection forward"));

    // Away from the canvas the key does nothing.
    // Without a machine the Home button is hidden; shown, it is a focus that takes no keys.
    form().pbHome->show();
    form().pbHome->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form().pbHome->hasFocus(); }));
    QTest::keyClick(form().pbHome, Qt::Key_PageDown);
    EXPECT_EQ(document->LastShape(), first);

    form().ewEdit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form().ewEdit->hasFocus(); }));
    QTest::keyClick(form().ewEdit, Qt::Key_PageDown);
    EXPECT_EQ(document->LastShape(), second);
}

// Every resource the form and the constructor name is compiled in and loads.
TEST_F(MainWindowActions, EveryNamedResourceLoads)
{
    QFile formFile(testpaths::testData(QStringLiteral("../../app/mainwindow/MainWindow.ui")));
    ASSERT_TRUE(formFile.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(formFile.readAll());
    QSet<QString> names;
    const QRegularExpression resource(QStringLiteral(R"re(:/res/[^<)"]+)re"));
    for (auto match = resource.globalMatch(text); match.hasNext();)
        names.insert(match.next().captured());
    for (const char* name : {":/res/icons/corvane-square-256.png", ":/res/icons/labs_128.png",
                             ":/res/icons/type_cut.png", ":/res/icons/type_fill.png",
                             ":/res/icons/type_offset_fill.png"})
        names.insert(QString::fromLatin1(name));
    ASSERT_GT(names.size(), 100);
    for (const QString& name : names) {
        const QIcon icon(name);
        EXPECT_FALSE(icon.pixmap(24, 24).isNull()) << name.toStdString();
    }
    for (QAction* action : formActions(*window)) {
        if (!action->icon().isNull()) {
            EXPECT_FALSE(action->icon().pixmap(24, 24).isNull()) << action->objectName().toStdString();
        }
    }

    for (QSoundEffect* sound : {&windowParts(*window).sounds().jobCompleted(), &windowParts(*window).sounds().transferError()}) {
        QFile wav(QLatin1Char(':') + sound->source().path());
        ASSERT_TRUE(wav.open(QIODevice::ReadOnly)) << sound->source().toString().toStdString();
        const QByteArray header = wav.read(12);
        EXPECT_TRUE(header.startsWith("RIFF") && header.endsWith("WAVE")) << sound->source().toString().toStdString();
    }
    EXPECT_EQ(windowParts(*window).sounds().jobCompleted().source(), QUrl("qrc:/res/audio/JobCompleted.wav"));
    EXPECT_EQ(windowParts(*window).sounds().transferError().source(), QUrl("qrc:/res/audio/TransferError.wav"));
}

} // namespace
