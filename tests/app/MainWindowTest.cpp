#include "MainWindowFixture.h"

#include "canvas/EditWindow.h"
#include "canvas/ToolId.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "dialogs/EditTextDialog.h"
#include "messages/DialogParent.h"

#include "AppStartupRecord.h"
#include "base/LaserEvent.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "laser/framework/Protocol_Dummy.h"
#include "laser/transport/Connection.h"
#include "shapes/path/PathShape.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoChangeDrawOrder.h"
#include "undo/UndoHistory.h"
#include "window/StatusBarControls.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

using MainWindowLifetime = PreferencesFixture;
using MainWindowCanvas = MainWindowFixture;

TEST_F(MainWindowLifetime, RegistersWhileItLivesAndLeavesNoProjectBehind)
{
    for (int round = 0; round < 2; ++round) {
        {
            MainWindow window;
            EXPECT_EQ(mainWindow(), &window);
            EXPECT_EQ(defaultDialogParent(), &window) << "message boxes without a parent belong to the window";
            EXPECT_EQ(laserEventTarget(), &window);
            EXPECT_EQ(editWindow(), window.canvas());
            ASSERT_NE(currentDocument(), nullptr);
            EXPECT_EQ(undoSelection(), &window.selection());
            EXPECT_EQ(currentProtocol(), nullptr);
            EXPECT_EQ(currentConnection(), nullptr);
            EXPECT_FALSE(deviceInitialised());
            // Shapes that are selected and held by undo commands when the window goes.
            auto* first = new PathShape;
            auto* second = new PathShape;
            currentDocument()->AddShape(first, true);
            currentDocument()->AddShape(second, true);
            window.selection().list.add(first);
            undoHistory().push(new UndoChangeDrawOrder(currentDocument(), {first}, true, true));
        }
        EXPECT_EQ(mainWindow(), nullptr);
        EXPECT_EQ(defaultDialogParent(), nullptr);
        EXPECT_EQ(currentDocument(), nullptr);
        EXPECT_EQ(laserEventTarget(), nullptr);
        EXPECT_EQ(editWindow(), nullptr);
        EXPECT_EQ(undoSelection(), nullptr);
        EXPECT_FALSE(undoHistory().canUndo());
        EXPECT_FALSE(sendLaserEvent(LE_Repaint));
    }
}

// The sessions outlive the window: it holds their signals back only while
// its controllers go, and a second window over them follows them again.
TEST_F(MainWindowLifetime, SessionsItWasGivenAnnounceAgainOnceItIsGone)
{
    ProjectSession project;
    MachineSession machine;
    UserDevice device;
    device.DisplayName = QStringLiteral("Bench laser");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        {
            MainWindow window(project, machine);
            appStartupRecord().device = &device;
            EXPECT_TRUE(sendLaserEvent(LE_SettingsChanged));
            EXPECT_EQ(window.windowTitle(), "<untitled> - Bench laser") << "the core's event reached the title";
            appStartupRecord().device = nullptr;
        }
        EXPECT_FALSE(project.signalsBlocked());
        EXPECT_FALSE(machine.signalsBlocked());
        QSignalSpy changed(&machine, &MachineSession::deviceChanged);
        emit machine.deviceChanged();
        EXPECT_EQ(changed.count(), 1);
        EXPECT_FALSE(sendLaserEvent(LE_SettingsChanged)) << "no receiver once the window is gone";
    }
}

TEST_F(MainWindowLifetime, TitleNamesTheProjectAndDeviceAndTheWindowReceivesEvents)
{
    MainWindow window;
    EXPECT_EQ(window.windowTitle(), "<untitled>");
    EXPECT_EQ(laserEventTarget(), &window);

    // A changed device list or settings rebuild the title.
    UserDevice device;
    device.DisplayName = QStringLiteral("Bench laser");
    appStartupRecord().device = &device;
    EXPECT_TRUE(sendLaserEvent(LE_SettingsChanged));
    EXPECT_EQ(window.windowTitle(), "<untitled> - Bench laser");
    appStartupRecord().device = nullptr;
    EXPECT_TRUE(sendLaserEvent(LE_Repaint));
}

TEST_F(MainWindowCanvas, HostsTheCanvasAndReturnsToSelectionWhenAToolFinishes)
{
    prefs->RevertToSelectModeAfterShape = true;
    EditWindow* hosted = window->canvas();
    ASSERT_NE(hosted, nullptr);
    EXPECT_EQ(hosted->objectName(), QStringLiteral("ewEdit"));
    EXPECT_EQ(hosted->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_TRUE(hosted->hasMouseTracking());
    EXPECT_TRUE(hosted->testAttribute(Qt::WA_InputMethodEnabled));

    form().actionEllipse->trigger();
    EXPECT_TRUE(form().actionEllipse->isChecked());
    const QPoint a = hosted->mapToWidget(QPointF(0, 0)).toPoint();
    const QPoint b = a + QPoint(40, -40);
    QTest::mousePress(hosted, Qt::LeftButton, {}, a);
    QTest::mouseMove(hosted, b);
    QTest::mouseRelease(hosted, Qt::LeftButton, {}, b);
    ProjectDocument& doc = *currentDocument();
    EXPECT_EQ(doc.ShapeCount(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return hosted->toolMode() == Tool_Select; }));
    EXPECT_TRUE(form().actionSelect->isChecked());
    EXPECT_FALSE(form().actionEllipse->isChecked());

    form().actionUndo->trigger();
    EXPECT_EQ(doc.ShapeCount(), 0);
    form().actionRedo->trigger();
    EXPECT_EQ(doc.ShapeCount(), 1);
}

TEST_F(MainWindowCanvas, ZoomCommandsScaleTheView)
{
    EditWindow* hosted = window->canvas();
    const double start = hosted->zoom();
    form().actionZoom_In->trigger();
    EXPECT_NEAR(hosted->zoom(), start * 1.25, start * 1e-6);
    form().actionZoom_Out->trigger();
    form().actionZoom_Out->trigger();
    EXPECT_NEAR(hosted->zoom(), start / 1.25, start * 1e-6);
    form().actionZoom_to_Page->trigger();
    EXPECT_NEAR(hosted->zoom(), start, start * 1e-6);
}

// A 12 mm text at (40, 40) in the open document, with the view zoomed on it.
TextShape* addZoomedText(EditWindow* hosted, const QString& string)
{
    auto* text = new TextShape;
    text->font = TextFont::systemFont(QStringLiteral("DejaVu Sans"));
    text->height = 12.0f;
    text->SetText(string);
    text->transform.translate({40, 40});
    text->invalidate();
    currentDocument()->AddShape(text, true);
    hosted->zoomAbout(QPointF(40, 40), 1.0);
    hosted->zoomBy(4.0 / hosted->zoom());
    return text;
}

EditTextDialog* openTextDialog(MainWindow* window)
{
    return window->findChild<EditTextDialog*>();
}

void typeIntoTextDialog(EditTextDialog* dialog, const QString& keys)
{
    auto* edit = dialog->findChild<QTextEdit*>(QStringLiteral("textEdit"));
    edit->selectAll();
    if (keys.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, keys);
}

void pressTextDialogButton(EditTextDialog* dialog, QDialogButtonBox::StandardButton which)
{
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(which), Qt::LeftButton);
}

// With "AlwaysTextDlg" set, double-clicking a text in the selection tool opens
// the Edit Text dialog; the text changes live, Ok makes one undo step and
// Cancel puts the text back.
TEST_F(MainWindowCanvas, DoubleClickOnATextEditsItInTheDialog)
{
    prefs->AlwaysTextDlg = true;
    EditWindow* hosted = window->canvas();
    TextShape* text = addZoomedText(hosted, QStringLiteral("Birch"));
    // On the stem of the "B": texts are picked by their outlines.
    const Point2 stem = text->Bounds().anchorPoint(0, 1);
    const QPoint p = hosted->mapToWidget(QPointF(stem.x + 0.3, stem.y)).toPoint();

    const auto openDialog = [&]() -> EditTextDialog* {
        QTest::mouseClick(hosted, Qt::LeftButton, {}, p);
        QTest::mouseDClick(hosted, Qt::LeftButton, {}, p);
        return openTextDialog(window.get());
    };

    EditTextDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->shape(), text);
    typeIntoTextDialog(dialog, QStringLiteral("Oak"));
    EXPECT_EQ(text->text, QStringLiteral("Oak")) << "edited live";
    const auto stepsBefore = undoHistory().undoList().count;
    pressTextDialogButton(dialog, QDialogButtonBox::Ok);
    EXPECT_TRUE(QTest::qWaitFor([&] { return openTextDialog(window.get()) == nullptr; }));
    EXPECT_EQ(text->text, QStringLiteral("Oak"));
    EXPECT_EQ(undoHistory().undoList().count, stepsBefore + 1);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Edit Text Shape"));

    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    typeIntoTextDialog(dialog, QStringLiteral("Ash"));
    EXPECT_EQ(text->text, QStringLiteral("Ash"));
    pressTextDialogButton(dialog, QDialogButtonBox::Cancel);
    EXPECT_TRUE(QTest::qWaitFor([&] { return openTextDialog(window.get()) == nullptr; }));
    EXPECT_EQ(text->text, QStringLiteral("Oak")) << "Cancel puts the text back";
    EXPECT_EQ(undoHistory().undoList().count, stepsBefore + 1);

    undoHistory().undo();
    EXPECT_EQ(text->text, QStringLiteral("Birch"));
}

// By default a double-click edits the text in place with the text tool: the
// window's text-editing switch is on meanwhile, the window's paste goes into
// the text, Esc and the selection tool end the editing, and the window's undo
// steps back through the typing.
TEST_F(MainWindowCanvas, DoubleClickOnATextEditsItInPlaceWithTheTextTool)
{
    EditWindow* hosted = window->canvas();
    TextShape* text = addZoomedText(hosted, QStringLiteral("Birch"));
    const Point2 stem = text->Bounds().anchorPoint(0, 1);
    const QPoint p = hosted->mapToWidget(QPointF(stem.x + 0.3, stem.y)).toPoint();
    hosted->setFocus();
    QTest::mouseClick(hosted, Qt::LeftButton, {}, p);
    QTest::mouseDClick(hosted, Qt::LeftButton, {}, p);
    EXPECT_EQ(openTextDialog(window.get()), nullptr);
    ASSERT_EQ(hosted->toolMode(), Tool_Text);
    EXPECT_TRUE(form().actionEditText->isChecked());
    EXPECT_TRUE(textEditingActive());

    QTest::keyClicks(hosted, QStringLiteral(" tree"));
    EXPECT_EQ(text->text, QStringLiteral("Birch tree"));
    QGuiApplication::clipboard()->setText(QStringLiteral("s"));
    form().actionPaste->trigger();
    EXPECT_EQ(text->text, QStringLiteral("Birch trees"));
    EXPECT_EQ(currentDocument()->ShapeCount(), 1) << "pasted into the text, not as a new one";

    form().actionUndo->trigger();
    EXPECT_EQ(text->text, QStringLiteral("Birch tree"));
    EXPECT_TRUE(textEditingActive()) << "still editing after the tool's own undo";
    QTest::keyClick(hosted, Qt::Key_Escape);
    EXPECT_FALSE(textEditingActive());
    EXPECT_EQ(hosted->toolMode(), Tool_Text);

    // The tool's action, then a new text placed and the tool left.
    form().actionSelect->trigger();
    form().actionEditText->trigger();
    ASSERT_EQ(hosted->toolMode(), Tool_Text);
    QTest::mouseClick(hosted, Qt::LeftButton, {}, hosted->mapToWidget(QPointF(40, 5)).toPoint());
    EXPECT_TRUE(textEditingActive());
    QTest::keyClicks(hosted, QStringLiteral("Oak"));
    form().actionSelect->trigger();
    EXPECT_FALSE(textEditingActive());
    EXPECT_EQ(currentDocument()->ShapeCount(), 2);
    form().actionUndo->trigger();
    EXPECT_EQ(currentDocument()->ShapeCount(), 1);
    form().actionUndo->trigger();
    EXPECT_EQ(text->text, QStringLiteral("Birch"));
}

// The Edit Text command edits the first selected text beside the canvas. The
// canvas meanwhile keeps only its zoom keys, so Delete cannot remove the text
// being edited; a text emptied on Ok is deleted, and undo brings it back.
TEST_F(MainWindowCanvas, EditTextCommandDeletesATextEmptiedOnOk)
{
    EditWindow* hosted = window->canvas();
    TextShape* text = addZoomedText(hosted, QStringLiteral("Birch"));
    ProjectDocument& doc = *currentDocument();
    form().actionSelect->trigger();
    form().actionEdit_Text->trigger();
    EXPECT_EQ(openTextDialog(window.get()), nullptr) << "nothing selected, nothing to edit";

    window->selection().list.add(text);
    sendLaserEvent(LE_SelectionChanged);
    ASSERT_TRUE(form().actionEdit_Text->isEnabled());
    // As while a job runs: the dialog is the window's tool window, which
    // keeps Stop usable and turns the job's Start off.
    form().pbStop->setEnabled(true);
    form().actionStartLaser->setEnabled(true);
    form().actionEdit_Text->trigger();
    EditTextDialog* dialog = openTextDialog(window.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(hosted->toolMode(), Tool_Pan);
    EXPECT_TRUE(hosted->toolDialogOpen);
    EXPECT_TRUE(form().pbStop->isEnabled());
    EXPECT_FALSE(form().actionStartLaser->isEnabled());

    const double zoom = hosted->zoom();
    QTest::keyClick(hosted, Qt::Key_Delete);
    EXPECT_EQ(doc.ShapeCount(), 1) << "Delete on the canvas is left to the dialog";
    QTest::keyClick(hosted, Qt::Key_Plus);
    EXPECT_NEAR(hosted->zoom(), zoom * EditWindow::ZoomStep, zoom * 1e-6);

    typeIntoTextDialog(dialog, QStringLiteral("  "));
    pressTextDialogButton(dialog, QDialogButtonBox::Ok);
    EXPECT_TRUE(QTest::qWaitFor([&] { return openTextDialog(window.get()) == nullptr; }));
    EXPECT_EQ(doc.ShapeCount(), 0);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Delete selection"));
    EXPECT_EQ(hosted->toolMode(), Tool_Select) << "the tool in use before the dialog";
    EXPECT_FALSE(hosted->toolDialogOpen);

    undoHistory().undo();
    ASSERT_EQ(doc.ShapeCount(), 1);
    EXPECT_EQ(text->text, QStringLiteral("Birch"));
}

// A driver that remembers the red pointer's switching.
class RedLightDriver : public Protocol_Dummy
{
public:
    void SetRedLight(bool on) override { switched.append(on); }
    QList<bool> switched;
};

TEST_F(MainWindowCanvas, StatusSwitchesStoreTheHandlePreferencesAndTheRedLightReachesTheDriver)
{
    const std::pair<QCheckBox*, bool Preferences::*> switches[] = {
        {windowParts(*window).statusBarControls().moveHandles(), &Preferences::ShowMoveHandles},
        {windowParts(*window).statusBarControls().sizeHandles(), &Preferences::ShowScaleHandles},
        {windowParts(*window).statusBarControls().rotateHandles(), &Preferences::ShowRotateHandles},
        {windowParts(*window).statusBarControls().shearHandles(), &Preferences::ShowShearHandles}};
    for (const auto& [box, field] : switches) {
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isChecked());
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_FALSE(prefs.get()->*field) << box->text().toStdString();
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_TRUE(prefs.get()->*field) << box->text().toStdString();
    }

    // The box shows only for a machine with a red light.
    EXPECT_TRUE(windowParts(*window).redLightBox()->isHidden());
    windowParts(*window).redLightBox()->show();
    // Without a driver the box changes nothing else.
    QTest::mouseClick(windowParts(*window).redLightBox(), Qt::LeftButton);
    RedLightDriver driver;
    setCurrentProtocol(&driver);
    QTest::mouseClick(windowParts(*window).redLightBox(), Qt::LeftButton);
    QTest::mouseClick(windowParts(*window).redLightBox(), Qt::LeftButton);
    setCurrentProtocol(nullptr);
    EXPECT_EQ(driver.switched, QList<bool>({false, true}));
    EXPECT_EQ(windowParts(*window).redLightBox()->parentWidget(), form().dockWidgetContents_2);
}

} // namespace
