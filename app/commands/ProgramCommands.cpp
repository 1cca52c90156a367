// The program's own commands, beside the drawing: the preference profiles,
// the import of preferences, the settings folder, the hotkeys, the help links, the agreement,
// the update check and the statistics window.
#include "commands/Commands.h"

#include "bundles/PreferencesOrBundleImport.h"
#include "context/AppContext.h"
#include "dialogs/EULAViewer.h"
#include "dialogs/HotKeyEditor.h"
#include "dialogs/ProgramStatistics.h"
#include "messages/MessageBoxes.h"
#include "profiles/ProfileManager.h"
#include "theme/SettingsFolder.h"
#include "web/WebAddress.h"
#include "web/WebHosts.h"
#include "window/WebFileChecks.h"

#include "base/Core_Docs.h"
#include "base/DebugLogFlag.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QWidget>
#include <QFileInfo>
#include <QUrl>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("MainWindow", text);
}

void profileManager(AppContext& context)
{
    ProfileManager manager(context.dialogParent(), false);
    manager.exec();
    context.profilesChanged();
}

// The editor changes the shortcuts at once, accepted or not: the menu titles
// give their letters up to the Alt hotkeys afterwards either way.
void editHotkeys(AppContext& context)
{
    HotkeySet* hotkeys = context.hotkeys();
    if (!hotkeys)
        return;
    {
        HotKeyEditor editor(*hotkeys, context.dialogParent());
        editor.exec();
    }
    context.fixMenuMnemonics();
}

// A preferences file replaces "prefs.ini" and is applied; a bundle opens
// the bundle import.
void importPreferences(AppContext& context)
{
    importPreferencesOrBundle(context, context.dialogParent());
}

void debugStatistics(AppContext& context)
{
    programStatistics().showWindow(context.dialogParent());
}

// The settings folder in the desktop's file browser.
void openSettingsFolder(AppContext&)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(settingsFolderPath(false)));
}

void checkForUpdates(AppContext& context)
{
    WebFileChecks::of(context).checkForUpdates();
}

// The help links open pages the downloaded documentation index names; before
// an index has been downloaded there is no page to open.
bool documentationIndexLoaded(const AppContext&)
{
    const Core_Docs* docs = Core_Docs::installed();
    return docs && docs->isLoaded();
}

constexpr char noIndexTip[] = "The documentation index has not been downloaded yet: it is fetched when the Help menu "
                              "opens without one, at start-up while the update check is on, and by Help > Check for "
                              "Updates.";

template <const char* Key>
void openDocumentation(AppContext&)
{
    Core_Docs::openDocs(QLatin1String(Key));
}

// A vendor's support page; when no browser takes it, its address is shown.
template <const char* Key, const char* Title>
void openVendorSupport(AppContext& context)
{
    if (Core_Docs::openDocs(QLatin1String(Key)))
        return;
    const Core_Docs* docs = Core_Docs::installed();
    const QString page = docs ? docs->pageUrl(QLatin1String(Key)).toString() : QString();
    showInfoMessage(tr(Title), tr("The support page could not be opened in a web browser:\n%1").arg(page), false,
                    false, context.dialogParent());
}

// The machine maker's pages are addresses of the build, not index keys.
template <MakerPage Page>
bool makerPageSet(const AppContext&)
{
    return !makerPageUrl(Page).isEmpty();
}

constexpr char noMakerPageTip[] = "This build names no address for the page.";

template <MakerPage Page>
void openMakerPage(AppContext& context)
{
    const QString page = makerPageUrl(Page);
    if (!openWebAddress(page))
        showInfoMessage(tr("Open Web Page"), tr("The page could not be opened in a web browser:\n%1").arg(page), false,
                        false, context.dialogParent());
}

// The agreement as accepted at the first start; Reject here changes nothing.
void showAgreement(AppContext& context)
{
    EULAViewer agreement(context.preferences(), context.dialogParent());
    agreement.exec();
}

// The guide to the drawing program's macro, installed beside the program.
QString macroGuidePath()
{
    return QCoreApplication::applicationDirPath() +
           QStringLiteral("/Installing the %1 macro for CorelDraw.pdf").arg(QStringLiteral("Corvane"));
}

void openMacroGuide(AppContext& context)
{
    const QString path = macroGuidePath();
    if (!QFileInfo(path).isFile()) {
        showWarningMessage(tr("Macro Setup Help"), tr("The guide is not installed:\n%1").arg(path), false, false,
                           context.dialogParent());
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// Closing the window asks what closing it asks (a running job, unsaved work).
void exitProgram(AppContext& context)
{
    if (debugLogFlag())
        qDebug("Quit: the window closes");
    context.dialogParent()->close();
}

constexpr char homeKey[] = "Home";
constexpr char tutorialsKey[] = "Tutorials";
constexpr char offlineDocsKey[] = "OfflineDocs";
constexpr char forumKey[] = "Forum";
constexpr char tanvikKey[] = "Vendor_Tanvik";
constexpr char drellicKey[] = "Vendor_Drellic";
constexpr char pellionKey[] = "Vendor_Pellion";
constexpr char drellicTitle[] = "Contact Drellic Support";
constexpr char pellionTitle[] = "Contact Pellion Support";

} // namespace

QList<CommandRow> programCommands()
{
    return {
        {"actionExit", exitProgram},
        {"actionProfile_Manager", profileManager},
        {"actionImport_Prefs", importPreferences},
        {"actionDebug_Statistics", debugStatistics},
        {"actionCheck_for_Updates", checkForUpdates},
        {"actionOpen_prefs_folder", openSettingsFolder},
        {"actionEdit_Hotkeys", editHotkeys},
        {"actionOnline_Documentation", openDocumentation<homeKey>, documentationIndexLoaded, nullptr, true, noIndexTip},
        {"actionOnline_Video_Tutorials", openDocumentation<tutorialsKey>, documentationIndexLoaded, nullptr, true,
         noIndexTip},
        {"actionPDF_Documentation_Link", openDocumentation<offlineDocsKey>, documentationIndexLoaded, nullptr, true,
         noIndexTip},
        {"actionSupport_Forum", openDocumentation<forumKey>, documentationIndexLoaded, nullptr, true, noIndexTip},
        {"actionTanvik_Help_Center", openDocumentation<tanvikKey>, documentationIndexLoaded, nullptr, true, noIndexTip},
        {"actionContact_Drellic_Support", openVendorSupport<drellicKey, drellicTitle>, documentationIndexLoaded, nullptr,
         true, noIndexTip},
        {"actionContact_Pellion_Support", openVendorSupport<pellionKey, pellionTitle>, documentationIndexLoaded, nullptr,
         true, noIndexTip},
        {"actionVisit_the_Quorvel_Labs_Help_Center", openMakerPage<MakerPage::HelpCentre>,
         makerPageSet<MakerPage::HelpCentre>, nullptr, true, noMakerPageTip},
        {"actionQuorvel_Labs_Help_Center", openMakerPage<MakerPage::HelpCentre>, makerPageSet<MakerPage::HelpCentre>,
         nullptr, true, noMakerPageTip},
        {"actionQuorvel_Labs", openMakerPage<MakerPage::Labs>, makerPageSet<MakerPage::Labs>, nullptr, true,
         noMakerPageTip},
        {"actionMaintenance_Guides", openMakerPage<MakerPage::MaintenanceGuides>,
         makerPageSet<MakerPage::MaintenanceGuides>, nullptr, true, noMakerPageTip},
        {"actionEnd_User_License_Agreement", showAgreement},
        {"actionCorelDraw_macro_setup_help", openMacroGuide},
    };
}
