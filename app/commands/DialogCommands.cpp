// The commands that open a dialog or a page of their own: printing, the undo
// history, the image adjustments' state, About, support data, the vendor's
// links, the camera calibration notice and the numeric entry test.
#include "commands/Commands.h"

#include "canvas/PrintShapes.h"
#include "canvas/SelectionSummary.h"
#include "commands/CommandConditions.h"
#include "context/AppContext.h"
#include "dialogs/HelpData.h"
#include "dialogs/HelpDialog.h"
#include "dialogs/UndoHistoryDialog.h"
#include "messages/MessageBoxes.h"
#include "prefs/Preferences.h"
#include "shell/SupportData.h"
#include "theme/BuildVersion.h"
#include "web/WebAddress.h"
#include "widgets/NumericEntryDialog.h"

#include "AppStartupRecord.h"
#include "base/Core_Docs.h"
#include "device/UserDevice.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

namespace {

using C = const AppContext&;

void print(AppContext& context)
{
    printDocument(context.dialogParent(), context.document(), false);
}

void printInColour(AppContext& context)
{
    printDocument(context.dialogParent(), context.document(), true);
}

void undoHistoryDialog(AppContext& context)
{
    UndoHistoryDialog history(context.undo(), context.preferences(), context.dialogParent());
    history.exec();
}

void aboutDialog(AppContext& context)
{
    HelpDialog dialog(context.dialogParent());
    dialog.showPage(HelpDialog::AboutPage);
    dialog.exec();
}

void numericEntryTest(AppContext&)
{
    NumericEntryDialog entry(nullptr);
    entry.exec();
}

void cameraCalibrationNotice(AppContext& context)
{
    const UserDevice* device = context.currentDevice();
    if (!device || device->Cameras.isEmpty())
        return;
    showWarningMessage(QStringLiteral("Deprecation Warning"),
                       QStringLiteral("You have 2.1 multi-cameras set up, but this wizard only applies to the 2.0 "
                                      "camera. Using both at once can lead to instability. Please use the camera "
                                      "preview right-click menu."),
                       false, false, context.dialogParent());
}

void supportData(AppContext& context)
{
    // Ctrl+Shift: the viewer for support staff, on the data the clipboard holds.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    if (held.testFlag(Qt::ControlModifier) && held.testFlag(Qt::ShiftModifier)) {
        HelpData viewer(context.dialogParent());
        viewer.exec();
        return;
    }
    Preferences* prefs = context.preferences();
    const QJsonObject preferences = prefs ? prefs->toJson() : QJsonObject();
    QGuiApplication::clipboard()->setText(buildSupportData(appVersionText(), preferences));
    showInfoMessage(
        QCoreApplication::translate("MainWindow", "Support Data"),
        QCoreApplication::translate("MainWindow",
                                    "Support Data has been copied to the clipboard. Please paste into support ticket."),
        false, false, context.dialogParent());
}

// The vendor's links: the device kind puts the address in the action's data.
QString linkOf(const AppContext& context, const char* actionName)
{
    const QAction* action = windowAction(context, actionName);
    return action ? action->data().toString() : QString();
}

template <const char* Name>
void openLink(AppContext& context)
{
    openWebAddress(linkOf(context, Name));
}

constexpr char vendorLink[] = "actionVendor_URL";
constexpr char supportLink[] = "actionSupport_URL";
constexpr char communityLink[] = "actionCommunity_URL";

void supportEmail(AppContext& context)
{
    const QString address = linkOf(context, "actionSupport_Email").trimmed();
    if (isMailAddress(address))
        QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + address));
}

void featureRequest(AppContext&)
{
    Core_Docs::openDocs(QStringLiteral("FeatureRequest"));
}

} // namespace

QList<CommandRow> dialogCommands()
{
    return {
        {"actionPrint", print},
        {"actionPrint_Color", printInColour},
        {"actionUndo_History", undoHistoryDialog, [](C c) { return projectOpen(c) && toolAllowsCommands(c); }},
        {"actionAdjust_Image", nullptr,
         [](C c) { return selectionSummary(c).anyBitmap && oneSelectedAndToolAllows(c); }},
        {"actionAbout_Corvane", aboutDialog},
        {"actionTest_QNumEntry", numericEntryTest},
        {"actionCamera_Calibrate", cameraCalibrationNotice},
        {"actionGenerate_Support_Data", supportData},
        {"actionVendor_URL", openLink<vendorLink>},
        {"actionSupport_URL", openLink<supportLink>},
        {"actionCommunity_URL", openLink<communityLink>},
        {"actionSupport_Email", supportEmail},
        {"actionSubmit_Feature_Request", featureRequest},
    };
}
