#include "app/road/RoadSteps.h"

#include "TestFiles.h"

#include "devices/DevicesDialog.h"
#include "devices/InitialDeviceDialog.h"
#include "dialogs/EULAViewer.h"
#include "dialogs/HelpDialog.h"
#include "dialogs/NewDeviceWizard.h"
#include "application/ProgramSeams.h"
#include "application/ProgramSession.h"
#include "prefs/Preferences.h"
#include "laser/transport/SerialPortExclusions.h"
#include "laser/transport/SerialPortList.h"

#include "application/ProgramSeams.h"
#include "application/ProgramSession.h"
#include "prefs/Preferences.h"

#include "AppStartupRecord.h"
#include "laser/transport/SerialPortExclusions.h"
#include "laser/transport/SerialPortList.h"
#include "cutsettings/LayerTables.h"
#include "machinehead/ToolModel.h"
#include "layers/CutSettingTreeItem.h"

#include <QTreeWidget>

#include <QDialogButtonBox>
#include <QScrollBar>
#include <QScrollArea>
#include <QDockWidget>
#include <QDir>
#include <QFile>
#include <QAbstractSpinBox>
#include <QAction>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace road {

void click(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

QPushButton* buttonWithText(QWidget& parent, const QString& text)
{
    for (QPushButton* button : parent.findChildren<QPushButton*>())
        if (button->text() == text && button->isVisible())
            return button;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

void clickMessageButton(QMessageBox& box, const QString& text)
{
    QStringList offered;
    for (QAbstractButton* button : box.buttons()) {
        const QString shown = button->text().remove(QLatin1Char('&'));
        offered.append(shown);
        if (shown == text) {
            click(button);
            return;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString() << " in \"" << box.text().toStdString() << "\"; offered "
                  << offered.join(", ").toStdString();
}

QMessageBox* waitingBox(const QString& title, int timeoutMs)
{
    QMessageBox* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(top);
                if (box && box->isVisible() && !box->isModal() && box->windowTitle() == title)
                    found = box;
            }
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

void clickDialogButton(QWidget& dialog, int standardButton)
{
    auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(box, nullptr);
    click(box->button(QDialogButtonBox::StandardButton(standardButton)));
}

void clickListItem(QListWidget* list, const std::function<bool(QListWidgetItem*)>& match)
{
    ASSERT_NE(list, nullptr);
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        if (!match(item))
            continue;
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        ASSERT_TRUE(item->isSelected());
        return;
    }
    ADD_FAILURE() << "no such item in " << list->objectName().toStdString();
}

void typeInto(QWidget* field, const QString& text)
{
    ASSERT_NE(field, nullptr);
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

void enterNumber(QAbstractSpinBox* box, const QString& text)
{
    ASSERT_NE(box, nullptr);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

QTreeWidgetItem* layerRow(QTreeWidget* list, const CutSetting* layer)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (rowSetting(list->topLevelItem(i)) == layer)
            return list->topLevelItem(i);
    ADD_FAILURE() << "no row for the layer";
    return nullptr;
}

void clickRow(QTreeWidget* list, QTreeWidgetItem* row)
{
    ASSERT_NE(row, nullptr);
    list->scrollToItem(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
    ASSERT_TRUE(row->isSelected());
}

void chooseByKeys(QComboBox* box, const QString& text)
{
    ASSERT_NE(box, nullptr);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int step = 0; step < box->count() && box->currentText() != text; ++step)
        QTest::keyClick(box, Qt::Key_Down);
    ASSERT_EQ(box->currentText(), text);
}

void addGrblMachine(NewDeviceWizard& wizard, const QString& name, int widthMm, int heightMm)
{
    const auto next = [&] { click(wizard.button(QWizard::NextButton)); };
    clickListItem(child<QListWidget>(wizard, "lwDevices"),
                  [](QListWidgetItem* item) { return item->data(Qt::UserRole) == QStringLiteral("GRBL"); });
    next();
    ASSERT_EQ(wizard.currentId(), NewDeviceWizard::PageChooseComm);
    clickListItem(child<QListWidget>(wizard, "lw_Comms"),
                  [](QListWidgetItem* item) { return item->text() == QStringLiteral("Serial/USB"); });
    next();
    ASSERT_EQ(wizard.currentId(), NewDeviceWizard::PageDeviceName);
    typeInto(child<QLineEdit>(wizard, "leDevName"), name);
    typeInto(child<QDoubleSpinBox>(wizard, "sbSizeX"), QString::number(widthMm));
    typeInto(child<QDoubleSpinBox>(wizard, "sbSizeY"), QString::number(heightMm));
    next();
    ASSERT_EQ(wizard.currentId(), NewDeviceWizard::PageOrigin);
    next();
    ASSERT_EQ(wizard.currentId(), NewDeviceWizard::PageSummary);
    click(wizard.button(QWizard::FinishButton));
}

void walk(ModalDialogDriver& steps)
{
    const bool done = QTest::qWaitFor([&] { return steps.finished(); }, dialogTimeoutMs);
    ASSERT_TRUE(done) << "waiting for the step: " << steps.pending().toStdString()
                      << "; taken: " << steps.taken().join(", ").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, dialogTimeoutMs))
        << QApplication::activeModalWidget()->windowTitle().toStdString();
}

ModalDialogDriver::Step closeFirstRunNotes()
{
    return ModalDialogDriver::on<HelpDialog>(
        "close the first run's notes", [](HelpDialog& d) { clickDialogButton(d, QDialogButtonBox::Ok); },
        [](HelpDialog& d) { return d.currentPage() == HelpDialog::UsagePage; });
}

QList<ModalDialogDriver::Step> agreementAndEmptyDeviceList()
{
    using Driver = ModalDialogDriver;
    return {
        Driver::on<EULAViewer>("accept the agreement",
                               [](EULAViewer& d) { clickDialogButton(d, QDialogButtonBox::Ok); }),
        Driver::on<DevicesDialog>("close the empty device list",
                                  [](DevicesDialog& d) { clickDialogButton(d, QDialogButtonBox::Ok); }),
    };
}

QList<ModalDialogDriver::Step> firstStartWithGrblMachine(const QString& name, int widthMm, int heightMm)
{
    using Driver = ModalDialogDriver;
    return QList<Driver::Step>{closeFirstRunNotes()} + agreementAndEmptyDeviceList() + QList<Driver::Step>{
        Driver::on<InitialDeviceDialog>("go back to create a device",
                                        [](InitialDeviceDialog& d) { click(child<QPushButton>(d, "pbGoBack")); }),
        Driver::on<DevicesDialog>("create a device manually",
                                  [](DevicesDialog& d) { click(child<QPushButton>(d, "pbAddNew")); }),
        Driver::on<NewDeviceWizard>("add a GRBL machine",
                                    [=](NewDeviceWizard& w) { addGrblMachine(w, name, widthMm, heightMm); }),
        Driver::on<DevicesDialog>("keep the new device",
                                  [](DevicesDialog& d) { clickDialogButton(d, QDialogButtonBox::Ok); }),
    };
}

void clickMenus(QMenuBar& bar, const QList<QMenu*>& menus, QAction& action)
{
    ASSERT_FALSE(menus.isEmpty());
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(menus.first()->menuAction()).center());
    for (qsizetype i = 0; i < menus.size(); ++i) {
        QMenu* menu = menus.at(i);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu)) << menu->objectName().toStdString();
        QAction* entry = i + 1 < menus.size() ? menus.at(i + 1)->menuAction() : &action;
        ASSERT_TRUE(entry->isVisible() && entry->isEnabled()) << entry->text().toStdString();
        const QPoint at = menu->actionGeometry(entry).center();
        // The pointer rests on the entry first, as a user's does, so that it is the menu's current one.
        QTest::mouseMove(menu, at);
        QTest::mouseClick(menu, Qt::LeftButton, {}, at);
        // A submenu opens after a short delay, or at once with the Right key.
        if (i + 1 < menus.size() && !QTest::qWaitFor([&] { return menus.at(i + 1)->isVisible(); }, 1000))
            QTest::keyClick(menu, Qt::Key_Right);
    }
}

void importThroughTheFileDialog(QAction& importAction, const QString& path)
{
    ModalDialogDriver steps({ModalDialogDriver::on<QFileDialog>("choose the drawing", [path](QFileDialog& d) {
        auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        QTest::keyClicks(name, path);
        QTest::keyClick(name, Qt::Key_Return);
    })});
    importAction.trigger();
    walk(steps);
}

bool stage(const char* name, const std::function<void()>& body)
{
    SCOPED_TRACE(std::string("stage: ") + name);
    body();
    return !::testing::Test::HasFatalFailure();
}

FreshHome::FreshHome(const QString& existing)
    : temporary(existing.isEmpty() ? std::make_unique<QTemporaryDir>() : nullptr),
      root(temporary ? temporary->path() : existing)
{
    EXPECT_TRUE(!temporary || temporary->isValid());
    EXPECT_TRUE(QDir().mkpath(filePath("config")));
    EXPECT_TRUE(runtimeFolder.isValid());
    EXPECT_TRUE(QDir().mkpath(filePath("Documents")));
    writeTestFile(filePath("config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"" + filePath("Documents").toUtf8() + "\"\n");
}

void freshProcessState()
{
    resetAppStartupRecord();
    toolModel().connectSignals();
    resetLayerTables();
}

std::unique_ptr<ProgramSession> startShownProgram()
{
    installProgramSeams();
    auto session = std::make_unique<ProgramSession>();
    QStringList systemPorts;
    for (const SerialPortDescription& port : systemSerialPorts())
        systemPorts.append(port.name);
    session->preferences().portExclusions().setExcludedPorts(systemPorts);
    session->show();
    return session;
}

QStringList cutOffLayerFields(QWidget& window)
{
    auto* panel = window.findChild<QDockWidget*>(QStringLiteral("dwCuts"));
    auto* fields = window.findChild<QWidget*>(QStringLiteral("gbCutInfoBox"));
    auto* scroll = panel ? qobject_cast<QScrollArea*>(panel->widget()) : nullptr;
    if (!scroll || !fields)
        return {QStringLiteral("no scrolled layer panel")};
    panel->raise();
    QTest::qWait(50);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QTest::qWait(50);
    QStringList cut;
    for (QAbstractSpinBox* field : fields->findChildren<QAbstractSpinBox*>()) {
        if (!field->isVisibleTo(fields))
            continue;
        const QRect inView(field->mapTo(scroll->viewport(), QPoint(0, 0)), field->size());
        if (!scroll->viewport()->rect().contains(inView))
            cut << QStringLiteral("%1 at %2..%3 of a view %4 high")
                       .arg(field->objectName())
                       .arg(inView.y())
                       .arg(inView.bottom())
                       .arg(scroll->viewport()->height());
    }
    return cut;
}

} // namespace road
