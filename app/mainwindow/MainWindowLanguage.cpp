// The interface language: the Language menu, switching translations, and the
// window's answer to a language or locale change.
#include "mainwindow/MainWindow.h"
#include "files/ProjectFiles.h"
#include "ui_MainWindow.h"

#include "cutlibrary/CutLibraryWidget.h"
#include "mainwindow/CutLibraryDock.h"
#include "commands/HotkeySet.h"
#include "prefs/Preferences.h"
#include "console/ConsoleWidget.h"
#include "files/RecentMenus.h"
#include "layers/CutListView.h"
#include "move/MoveLaserDock.h"
#include "theme/SettingsFolder.h"
#include "widgets/NumberLocale.h"
#include "window/LanguageMenu.h"

#include "base/LaserEvent.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"

#include <QCheckBox>
#include <QEvent>
#include <QLocale>

namespace {
void takeSystemNumberSeparators()
{
    const QLocale system = QLocale::system();
    setLocaleNumberSeparators(system.decimalPoint().at(0), system.groupSeparator().at(0));
}
} // namespace

void MainWindow::initLanguageMenu()
{
    if (!languageMenu) {
        languageMenu = new LanguageMenu(ui->menuLanguage, this);
        connect(languageMenu, &LanguageMenu::chosen, this, &MainWindow::slotLanguageChanged);
    }
    languageMenu->build(languageFolders);
}

void MainWindow::slotLanguageChanged(const QString& code)
{
    setLanguage(code);
    sendLaserEvent(LE_SettingsChanged);
}

void MainWindow::setLanguage(const QString& code)
{
    if (code == currentLocaleName)
        return;
    currentLocaleName = code;
    takeSystemNumberSeparators();
    // Only a code of the menu names a file (see LanguageMenu::load).
    const bool loaded = languageMenu && languageMenu->load(code);
    if (Preferences* prefs = globalPreferences(); prefs && (loaded || code == QLatin1StringView("en")))
        prefs->Language = code;
    const QLocale system = QLocale::system();
    for (QWidget* box : std::initializer_list<QWidget*>{ui->sbSpeed, ui->sbMinPower, ui->sbMaxPower, ui->sbFrequency,
                                                        ui->sbQPulseWidth, ui->sbMaterialHeight, ui->sbSupportHeight})
        box->setLocale(system);
}

void MainWindow::checkLanguageAction(const QString& code)
{
    if (languageMenu)
        languageMenu->check(code);
}

void MainWindow::changeEvent(QEvent* event)
{
    if (ui && event->type() == QEvent::LocaleChange) {
        takeSystemNumberSeparators();
        setLanguage(LanguageMenu::systemCode());
    } else if (ui && event->type() == QEvent::LanguageChange) {
        retranslateWindow();
    }
    QMainWindow::changeEvent(event);
}

// The form's texts come back from the translation; what the window changed
// after building the form is applied again, and the user's own hotkeys last,
// since the form's translation brings back the default shortcuts.
void MainWindow::retranslateWindow()
{
    ui->retranslateUi(this);
    removeDockingShortcuts();
    ui->actionStop_Laser->setShortcuts({ui->actionStop_Laser->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Pause)});
    //: As in laboratory. Features that are still in progress are marked as Labs features
    const QString labs = tr(" (Labs)");
    ui->actionMulti_Trace->setText(ui->actionMulti_Trace->text() + labs);
    ui->actionMulti_Trace->setToolTip(ui->actionMulti_Trace->toolTip() + labs);
    ui->actionHelp_and_Notes->setText(ui->actionHelp_and_Notes->text() + QStringLiteral("\tF1"));
    if (cutList)
        cutList->retranslate();
    fillStartFromBox();
    if (filesController) {
        const RecentMenus& recent = filesController->recentMenus();
        recent.projectsMenu()->setTitle(tr("&Recent Projects", "recent project files menu item name"));
        recent.templatesMenu()->setTitle(tr("Recent &Templates", "recent template files menu item name"));
    }
    if (moveDock)
        static_cast<MoveLaserDock*>(moveDock)->retranslate();
    if (CutLibraryWidget* library = cutLibraryWidgetOf(*this))
        library->retranslate();
    if (consoleWidget)
        consoleWidget->retranslate();
    retranslateDockOptions();
    retranslateNumericEdits();
    const std::pair<QCheckBox*, std::pair<const char*, const char*>> switches[] = {
        {moveHandlesBox, {"Move", "Allow drag-movement of selected objects"}},
        {sizeHandlesBox, {"Size", "Allow drag-scaling of selected objects"}},
        {rotateHandlesBox, {"Rotate", "Allow drag-rotation of selected objects"}},
        {shearHandlesBox, {"Shear", "Allow drag-shearing of selected objects"}}};
    for (const auto& [box, texts] : switches) {
        const QString blanks = box == shearHandlesBox ? QStringLiteral("     ") : QStringLiteral("  ");
        box->setText(QCoreApplication::translate("Status Bar", texts.first) + blanks);
        box->setToolTip(tr(texts.second));
    }
    if (Protocol* driver = protocol(); driver && currentDevice())
        applyJobButtons(driver, *currentDevice());
    updateUnitControls();
    updateWindowTitle(true);
    if (hotkeySet)
        hotkeySet->loadFromFile(settingsFolder() + QStringLiteral("/hotkeys.json"));
    fixMenuMnemonics();
}
