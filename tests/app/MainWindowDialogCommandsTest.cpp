#include "ShapesWindowFixture.h"
#include "TestPaths.h"

#include "hotkeys/HotkeySet.h"
#include "prefs/Preferences.h"
#include "dialogs/AdjustImageDialog.h"
#include "dialogs/HelpData.h"
#include "messages/MessageBoxDriver.h"
#include "messages/ModalDialogDriver.h"
#include "shell/SupportData.h"
#include "files/ProjectFiles.h"
#include "web/Core_WebToolsLoader.h"
#include "theme/BuildVersion.h"
#include "window/MenuMnemonics.h"

#include "NextModalDialog.h"

#include "canvas/EditWindow.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/DifferingFields.h"
#include "AppStartupRecord.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "shapes/BitmapShape.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QDockWidget>
#include <QGuiApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QSlider>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

class UrlRecorder : public QObject
{
    Q_OBJECT
public slots:
    void open(const QUrl& url) { opened.append(url); }

public:
    QList<QUrl> opened;
};

class MainWindowDialogCommands : public ShapesWindowFixture
{
protected:
    BitmapShape* addImage(float contrast)
    {
        QImage pixels(20, 10, QImage::Format_Grayscale8);
        pixels.fill(128);
        auto* image = new BitmapShape;
        image->cutSetting = layerSettingAt(2, false);
        image->SetImage(pixels, false, false);
        image->SetPropertyFloat(BitmapShape::ContrastRow, contrast);
        currentDocument()->AddShape(image, true);
        return image;
    }
    static float property(BitmapShape* image, int row)
    {
        float value = 0.0f;
        image->GetPropertyFloat(row, value);
        return value;
    }
};

// A step for the Adjust Image dialog.
ModalDialogDriver::Step onAdjustImage(std::function<void(AdjustImageDialog&)> act)
{
    return {QStringLiteral("Adjust Image"),
            [](QWidget& widget) { return dynamic_cast<AdjustImageDialog*>(&widget) != nullptr; },
            [act](QWidget& widget) { act(dynamic_cast<AdjustImageDialog&>(widget)); }};
}

TEST_F(MainWindowDialogCommands, AdjustImageRecordsOnlyWhatChangedAsOneStep)
{
    BitmapShape* image = addImage(25.0f);
    select({image});
    const CutSetting layerBefore = [&] {
        CutSetting copy;
        copy.Assign(*image->cutSetting);
        return copy;
    }();
    const DocumentSnapshot before = snapshot();
    const int steps = undoSteps();
    ASSERT_TRUE(form().actionAdjust_Image->isEnabled());

    ModalDialogDriver driver({onAdjustImage([](AdjustImageDialog& dialog) {
        auto* brightness = dialog.findChild<QSlider*>(QStringLiteral("hsBrightness"));
        ASSERT_NE(brightness, nullptr);
        brightness->setValue(30);
        dialog.accept();
    })});
    form().actionAdjust_Image->trigger();
    ASSERT_TRUE(driver.finished()) << driver.pending().toStdString();

    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Adjust Image"));
    EXPECT_FLOAT_EQ(property(image, BitmapShape::BrightnessRow), 30.0f);
    EXPECT_FLOAT_EQ(property(image, BitmapShape::ContrastRow), 25.0f);
    EXPECT_TRUE(DifferingFields(*image->cutSetting, layerBefore).isEmpty()) << "the layer is left alone";

    undoHistory().undo();
    EXPECT_EQ(snapshot(), before);
    EXPECT_FLOAT_EQ(property(image, BitmapShape::BrightnessRow), 0.0f);
}

TEST_F(MainWindowDialogCommands, AdjustImageRefusesAPassThroughLayerAndCancelChangesNothing)
{
    BitmapShape* image = addImage(0.0f);
    select({image});
    const int steps = undoSteps();
    const DocumentSnapshot before = snapshot();

    image->cutSetting->passThrough = true;
    {
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        form().actionAdjust_Image->trigger();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().title, QStringLiteral("Pass-through enabled"));
    }
    image->cutSetting->passThrough = false;
    ModalDialogDriver driver({onAdjustImage([](AdjustImageDialog& dialog) {
        dialog.findChild<QSlider*>(QStringLiteral("hsBrightness"))->setValue(-50);
        dialog.reject();
    })});
    form().actionAdjust_Image->trigger();
    ASSERT_TRUE(driver.finished());
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(MainWindowDialogCommands, DialogCommandsOpenTheirDialogs)
{
    const struct {
        QAction* action;
        const char* dialogClass;
    } rows[] = {
        {form().actionUndo_History, "UndoHistoryDialog"},
        {form().actionHelp_and_Notes, "HelpDialog"},
        {form().actionDevice_Management, "DevicesDialog"},
    };
    for (const auto& row : rows) {
        EXPECT_TRUE(row.action->isEnabled()) << row.dialogClass;
        ModalDialogDriver driver({ModalDialogDriver::on<QDialog>(
            QString::fromLatin1(row.dialogClass), [](QDialog& dialog) { dialog.reject(); },
            [&](QDialog& dialog) { return qstrcmp(dialog.metaObject()->className(), row.dialogClass) == 0; })});
        row.action->trigger();
        EXPECT_TRUE(driver.finished()) << row.dialogClass;
    }
    // The numeric entry's test window (its command is hidden) has no parent.
    ModalDialogDriver entry({ModalDialogDriver::on<QDialog>(
        QStringLiteral("numeric entry"), [](QDialog& dialog) { dialog.reject(); },
        [](QDialog& dialog) { return qstrcmp(dialog.metaObject()->className(), "NumericEntryDialog") == 0 && !dialog.parent(); })});
    runCommand("actionTest_QNumEntry");
    EXPECT_TRUE(entry.finished());
    ModalDialogDriver optimisation({ModalDialogDriver::on<QDialog>(
        QStringLiteral("optimisation"), [](QDialog& dialog) { dialog.reject(); },
        [](QDialog& dialog) { return qstrcmp(dialog.metaObject()->className(), "OptimizationSettingsDialog2") == 0; })});
    QTest::mouseClick(form().pbOptimizationSettings, Qt::LeftButton);
    EXPECT_TRUE(optimisation.finished());
    // The laser panel's Devices button: a left click opens the device list (its tip says so).
    ModalDialogDriver devices({ModalDialogDriver::on<QDialog>(
        QStringLiteral("device list"), [](QDialog& dialog) { dialog.reject(); },
        [](QDialog& dialog) { return qstrcmp(dialog.metaObject()->className(), "DevicesDialog") == 0; })});
    scrollIntoView(form().pbDevices);
    QTest::mouseClick(form().pbDevices, Qt::LeftButton);
    EXPECT_TRUE(devices.finished());
}

TEST_F(MainWindowDialogCommands, BundleExportCommandsOpenTheExportInTheirMode)
{
    const struct {
        QAction* action;
        const char* title;
    } rows[] = {
        {form().actionExport_Bundle, "Export Bundle"},
        {form().actionExport_Vendor_Bundle, "Export Vendor Bundle"},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(row.action->isEnabled()) << row.title;
        QString shownTitle;
        bool vendorPage = false;
        ModalDialogDriver driver({ModalDialogDriver::on<QDialog>(
            QString::fromLatin1(row.title),
            [&](QDialog& dialog) {
                shownTitle = dialog.windowTitle();
                vendorPage = dialog.findChild<QWidget*>(QStringLiteral("saVendorInfo"))->isVisible();
                dialog.reject();
            },
            [](QDialog& dialog) { return qstrcmp(dialog.metaObject()->className(), "BundleExportDialog") == 0; })});
        row.action->trigger();
        EXPECT_TRUE(driver.finished()) << row.title;
        EXPECT_EQ(shownTitle, row.title);
        EXPECT_EQ(vendorPage, row.action == form().actionExport_Vendor_Bundle) << row.title;
    }
}

TEST_F(MainWindowDialogCommands, ToggleSidePanelsHidesTheVisibleDocksAndBringsThemBack)
{
    QList<QDockWidget*> shown;
    for (QDockWidget* dock : window->findChildren<QDockWidget*>())
        if (dock->isVisible())
            shown.append(dock);
    ASSERT_FALSE(shown.isEmpty());

    form().actionToggle_Side_Panels->trigger();
    for (QDockWidget* dock : std::as_const(shown))
        EXPECT_FALSE(dock->isVisible()) << dock->objectName().toStdString();
    form().actionToggle_Side_Panels->trigger();
    for (QDockWidget* dock : std::as_const(shown))
        EXPECT_TRUE(dock->isVisible()) << dock->objectName().toStdString();
}

TEST_F(MainWindowDialogCommands, SupportDataOnTheClipboardHoldsNoCameraLoginOrLinkCode)
{
    auto* device = new UserDevice;
    const QJsonObject camera{{"CameraURL", "rtsp://user:pw@10.0.0.5/x"}, {"Name", "Bed"}};
    const QJsonObject record{{"Name", "GRBL"},
                             {"DisplayName", "Shop laser"},
                             {"Settings", QJsonObject{{"Cameras", QJsonArray{camera}}, {"WendrixSecureToken", 731905}}}};
    device->ReadJson(record, ConnectionKindNames{}); // false: no transport kind named, which is fine here
    globalPreferences()->DeviceList.append(device);
    QGuiApplication::clipboard()->clear();

    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    form().actionGenerate_Support_Data->trigger();
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().title, QStringLiteral("Support Data"));

    const QByteArray json = decodeSupportData(QGuiApplication::clipboard()->text());
    ASSERT_FALSE(json.isEmpty());
    QProcess jq;
    jq.start(QStringLiteral("jq"), {QStringLiteral("-c"), QStringLiteral("keys, [.. | strings | select(test(\"pw|731905\"))]")});
    ASSERT_TRUE(jq.waitForStarted());
    jq.write(json);
    jq.closeWriteChannel();
    ASSERT_TRUE(jq.waitForFinished());
    EXPECT_EQ(jq.readAllStandardOutput(), QByteArray("[\"build\",\"prefs\",\"system\"]\n[]\n"));
    EXPECT_FALSE(json.contains("731905"));
    EXPECT_TRUE(json.contains("rtsp://10.0.0.5/x")) << "the address stays, without its login";
}

TEST_F(MainWindowDialogCommands, SupportDataWithCtrlAndShiftHeldOpensTheViewerOnTheClipboard)
{
    const QString pasted = buildSupportData(QStringLiteral("0.0.1"), QJsonObject{{"Units", 1}});
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyPress(window.get(), Qt::Key_Control, Qt::ControlModifier);
    QTest::keyPress(window.get(), Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    int rows = -1;
    onNextModalDialog<HelpData>([&](HelpData& viewer) {
        rows = viewer.findChild<QTreeView*>(QStringLiteral("treeView"))->model()->rowCount();
        viewer.reject();
    });
    form().actionGenerate_Support_Data->trigger();
    QTest::keyRelease(window.get(), Qt::Key_Shift, Qt::ControlModifier);
    QTest::keyRelease(window.get(), Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(rows, 3) << "the pasted data's build, prefs and system";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), pasted) << "the viewer copies nothing of its own";
}

TEST_F(MainWindowDialogCommands, SupportEmailOpensOnlyAnAddress)
{
    UrlRecorder mail;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &mail, "open");
    for (const QString& text : {QStringLiteral("help@maker.example"), QStringLiteral("not an address"),
                                QStringLiteral("a@b.example?cc=x@y.example"), QString()}) {
        form().actionSupport_Email->setData(text);
        runCommand("actionSupport_Email");
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    ASSERT_EQ(mail.opened.size(), 1);
    EXPECT_EQ(mail.opened.first().toString(), QStringLiteral("mailto:help@maker.example"));
}

TEST_F(MainWindowDialogCommands, WebToolDownloadsImportDrawingsAtTheViewCentreAndRefuseDeviceFiles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString device = folder.filePath(QStringLiteral("x.qvdev"));
    {
        QFile file(device);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"Name":"GRBL"})");
    }
    const QString drawing = folder.filePath(QStringLiteral("x.svg"));
    ASSERT_TRUE(QFile::copy(testpaths::testData(QStringLiteral("svg/shapes.svg")), drawing));

    {
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        EXPECT_FALSE(window->projectFiles().importWebToolDownload(device));
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_TRUE(boxes.seen().first().text.contains(QStringLiteral("x.qvdev")));
    }
    EXPECT_TRUE(shapes().isEmpty());

    ASSERT_TRUE(window->projectFiles().importWebToolDownload(drawing));
    ASSERT_FALSE(shapes().isEmpty());
    const Rect2 bounds = drawingBounds();
    const QPointF centre = window->canvas()->viewCentre();
    EXPECT_NEAR(bounds.x + bounds.w / 2.0f, centre.x(), 0.05);
    EXPECT_NEAR(bounds.y + bounds.h / 2.0f, centre.y(), 0.05);
}

TEST_F(MainWindowDialogCommands, WebToolsMenuGroupsToolsByCategoryAndNeedsTheWindowsFactory)
{
    QTemporaryDir settings;
    ASSERT_TRUE(settings.isValid());
    {
        QFile list(settings.filePath(QStringLiteral("webtools.json")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(R"({"Box Maker": {"URL": "https://box.example.org/", "Category": "Design"},
                       "Converter": {"URL": "https://convert.example.org/"},
                       "Puzzle": {"URL": "https://puzzle.example.org/", "Category": "Design"}})");
    }
    QMenu* menu = form().menuWeb_Tools;
    Core_WebToolsLoader::fillInstalledMenu(menu);
    EXPECT_FALSE(menu->menuAction()->isVisible()) << "no tool list: no menu";

    Core_WebToolsLoader loader(QStringLiteral("http://127.0.0.1:1/none.json"), settings.path());
    Core_WebToolsLoader::install(&loader);
    Core_WebToolsLoader::fillInstalledMenu(menu);
    Core_WebToolsLoader::install(nullptr);

    EXPECT_TRUE(menu->menuAction()->isVisible());
    QStringList layout;
    QList<QAction*> tools;
    for (QAction* entry : menu->actions()) {
        if (QMenu* submenu = entry->menu()) {
            layout << submenu->title() + QStringLiteral(">");
            for (QAction* inner : submenu->actions()) {
                layout << QStringLiteral(" ") + inner->text();
                tools << inner;
            }
        } else {
            layout << entry->text();
            tools << entry;
        }
    }
    EXPECT_EQ(layout, QStringList({"Design>", " Box Maker", " Puzzle", "Converter"}));
    // Installed after the window was built: no window factory, so no tool can be chosen.
    for (QAction* tool : tools)
        EXPECT_FALSE(tool->isEnabled()) << tool->text().toStdString();
    window.reset(); // the loader outlives the window, as in the program
}

TEST_F(MainWindowDialogCommands, CameraCalibrationOnlyWarnsADeviceWithCameras)
{
    UserDevice device;
    appStartupRecord().device = &device;
    {
        MessageBoxDriver boxes({});
        runCommand("actionCamera_Calibrate");
        EXPECT_TRUE(boxes.seen().isEmpty()) << "no cameras: nothing happens";
    }
    device.Cameras.append(std::make_shared<UserDeviceCamera>());
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    runCommand("actionCamera_Calibrate");
    appStartupRecord().device = nullptr;
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().title, "Deprecation Warning");
    EXPECT_TRUE(boxes.seen().first().text.startsWith("You have 2.1 multi-cameras set up"));
}

// ---- Menu letters and Alt hotkeys -------------------------------------------

TEST(MenuMnemonics, AltLettersAreConflictsWhenASequenceHasAnAltOnlyCombination)
{
    const struct {
        QKeySequence sequence;
        QList<int> keys;
    } rows[] = {
        {QKeySequence(Qt::ALT | Qt::Key_F), {Qt::Key_F}},
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F), {}},
        {QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_F), {}},
        {QKeySequence(QKeyCombination(Qt::AltModifier | Qt::KeypadModifier, Qt::Key_F)), {}},
        {QKeySequence(Qt::ALT | Qt::Key_1), {}},
        {QKeySequence(QKeyCombination(Qt::ALT, Qt::Key_X), QKeyCombination(Qt::Key_Y)), {Qt::Key_X, Qt::Key_Y}},
        {QKeySequence(QKeyCombination(Qt::CTRL, Qt::Key_X), QKeyCombination(Qt::Key_Y)), {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(mnemonicConflictKeys({row.sequence}), row.keys) << row.sequence.toString().toStdString();
    EXPECT_EQ(mnemonicConflictKeys({QKeySequence(Qt::ALT | Qt::Key_E), QKeySequence(Qt::ALT | Qt::Key_E)}),
              QList<int>({Qt::Key_E}));
}

TEST(MenuMnemonics, TitlesGiveTheirLetterUpAndGetItBack)
{
    QMainWindow window;
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    QMenu* edit = window.menuBar()->addMenu(QStringLiteral("&Edit"));
    QMenu* both = window.menuBar()->addMenu(QStringLiteral("A&&B"));
    QMenu* nested = file->addMenu(QStringLiteral("&Export"));

    fixMenuMnemonicConflicts(&window, {QKeySequence(Qt::ALT | Qt::Key_F), QKeySequence(Qt::ALT | Qt::Key_E),
                                       QKeySequence(Qt::ALT | Qt::Key_B)});
    EXPECT_EQ(file->title(), QStringLiteral("File"));
    EXPECT_EQ(edit->title(), QStringLiteral("Edit"));
    EXPECT_EQ(both->title(), QStringLiteral("A&&B")) << "an escaped ampersand marks no letter";
    EXPECT_EQ(nested->title(), QStringLiteral("&Export")) << "only the menu bar's own menus";

    fixMenuMnemonicConflicts(&window, {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F), QKeySequence(Qt::ALT | Qt::Key_E)});
    EXPECT_EQ(file->title(), QStringLiteral("&File"));
    EXPECT_EQ(edit->title(), QStringLiteral("Edit"));

    // A title translated anew meanwhile is not overwritten by the old one.
    edit->setTitle(QStringLiteral("&Bearbeiten"));
    fixMenuMnemonicConflicts(&window, {});
    EXPECT_EQ(edit->title(), QStringLiteral("&Bearbeiten"));
}

TEST_F(MainWindowDialogCommands, AnAltHotkeyTakesTheFileMenusLetter)
{
    QMenu* fileMenu = form().menu_File;
    const QString title = fileMenu->title();
    ASSERT_TRUE(title.startsWith(QLatin1Char('&'))) << title.toStdString();
    const QChar letter = title.at(1).toUpper();
    QAction* command = form().actionZoom_to_Page;
    const QKeySequence altLetter(QKeyCombination(Qt::AltModifier, Qt::Key(letter.unicode())));

    windowParts(*window).hotkeys()->setShortcut(command, altLetter);
    windowParts(*window).fixMenuMnemonics();
    EXPECT_FALSE(fileMenu->title().contains(QLatin1Char('&')));

    windowParts(*window).hotkeys()->setShortcut(command, QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::AltModifier,
                                                                        Qt::Key(letter.unicode()))));
    windowParts(*window).fixMenuMnemonics();
    EXPECT_EQ(fileMenu->title(), title);
}

} // namespace

#include "MainWindowDialogCommandsTest.moc"
