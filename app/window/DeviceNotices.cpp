#include "window/DeviceNotices.h"

#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "prefs/Preferences.h"
#include "messages/AlertBox.h"
#include "messages/AlertIcons.h"
#include "messages/MessageBoxes.h"

#include "AppStartupRecord.h"
#include "base/Core_Docs.h"
#include "base/DisplayUnits.h"
#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "job/JobSettings.h"
#include "laser/framework/DeviceSettingReads.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "laser/gcode/Protocol_GCode_Thread.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace {

// GRBL's maximum travel settings ($130 X, $131 Y).
constexpr int travelXSetting = 130;
constexpr int travelYSetting = 131;

enum HelpAnswer : int { HelpYes = 0, HelpNo = 1, HelpNeverAgain = 2 };
enum MismatchAnswer : int { MismatchUpdate = 0, MismatchReadMore = 1, MismatchIgnore = 2 };

QString number(double value)
{
    return QString::number(value, 'f', 3);
}

} // namespace

int ProgramNoticeHost::askCritical(const QString& title, const QString& text, const QString& first,
                                   const QString& second, const QString& third, int defaultCode)
{
    return askCriticalThreeWay(title, text, first, second, third, defaultCode, nullptr);
}

int ProgramNoticeHost::askWarning(const QString& title, const QString& text, const QString& first,
                                  const QString& second, const QString& third, int defaultCode)
{
    return askWarningThreeWay(title, text, first, second, third, defaultCode, nullptr);
}

bool ProgramNoticeHost::askWarningTwoWay(const QString& title, const QString& text, const QString& first,
                                         const QString& second, bool defaultFirst)
{
    return ::askWarningTwoWay(title, text, first, second, defaultFirst, nullptr);
}

bool ProgramNoticeHost::askWarningYesNo(const QString& title, const QString& text, bool defaultYes)
{
    return showWarningMessage(title, text, true, defaultYes, nullptr);
}

void ProgramNoticeHost::showWaitingWarning(const QString& title, const QString& text, const QStringList& buttons,
                                           std::function<void(int)> answered)
{
    prepareAlertIcons(static_cast<float>(qApp->devicePixelRatio()));
    waiting = showWaitingAlert(title, text, buttons, alertIcon(AlertIcon::Warning), std::move(answered), nullptr);
}

void ProgramNoticeHost::raiseWaitingWarning()
{
    if (!waiting)
        return;
    waiting->raise();
    waiting->activateWindow();
}

bool ProgramNoticeHost::openDocs(const QString& key)
{
    // A box closed by the program's end answers as cancelled: no page then.
    return !programEnding() && Core_Docs::openDocs(key);
}

int ProgramNoticeHost::startFromMode(const AppContext& context) const
{
    const ProjectDocument* project = context.document();
    return project ? project->uiPrefs.cutOrigin() : JobSettings::AbsoluteCoords;
}

std::optional<QSizeF> ProgramNoticeHost::travel(const AppContext& context) const
{
    return DeviceNotices::reportedTravel(context.machine().driver());
}

DeviceNotices::DeviceNotices(AppContext& context, DeviceNoticeHost& host, QObject* parent)
    : QObject(parent), context(context), noticeHost(&host)
{
}

DeviceNoticeHost& DeviceNotices::programHost()
{
    static ProgramNoticeHost host;
    return host;
}

std::optional<QSizeF> DeviceNotices::reportedTravel(Protocol* driver)
{
    const auto* gcode = qobject_cast<Protocol_GCode_Base*>(driver);
    const Protocol_GCode_Thread* thread = gcode ? gcode->streamThread() : nullptr;
    if (!thread)
        return std::nullopt;
    const QMap<int, float> settings = thread->controllerSettings();
    if (!settings.contains(travelXSetting) || !settings.contains(travelYSetting))
        return std::nullopt;
    return QSizeF(settings.value(travelXSetting), settings.value(travelYSetting));
}

bool DeviceNotices::isUsableTravel(const QSizeF& travel)
{
    return std::isfinite(travel.width()) && std::isfinite(travel.height()) && travel.width() > 0.0 &&
           travel.height() > 0.0;
}

void DeviceNotices::askForHelp(const QString& title, const QString& text, const QString& docsKey,
                               bool Preferences::*helper)
{
    const int answer = noticeHost->askCritical(title, text, tr("Yes"), tr("No"), tr("Don't ask again"), HelpYes);
    if (answer == HelpYes) {
        noticeHost->openDocs(docsKey);
    } else if (answer == HelpNeverAgain) {
        if (Preferences* prefs = context.preferences())
            prefs->*helper = false;
    }
}

void DeviceNotices::ShowAlarm2Help()
{
    if (noticeHost->startFromMode(context) == JobSettings::AbsoluteCoords)
        return;
    askForHelp(tr("ALARM:2 - Common user error"),
               tr("ALARM:2 is a GRBL error that means you have tried to send your laser\n"
                  "out of its usable work area, and the laser has prevented this.\n"
                  "You are currently not using 'Absolute Coords' as your 'Start From'\n"
                  "setting, which could be the cause. Would you like to see help for\n"
                  "this setting, to understand why?"),
               QStringLiteral("CoordinatesOrigin"), &Preferences::ShowAlarm2Helper);
}

void DeviceNotices::ShowConnectionLostHelp()
{
    askForHelp(tr("Connection Lost - Common hardware issue"),
               tr("Connection lost means that your USB connection was dropped, either\n"
                  "by your controller, or your computer. This is relatively common and\n"
                  "there are a number of things that can cause it.  Would you like to\n"
                  "see help on troubleshooting this issue?"),
               QStringLiteral("ConnLost"), &Preferences::ShowConnectionLostHelper);
}

void DeviceNotices::ShowMachineSizeMismatch()
{
    UserDevice* device = context.currentDevice();
    const std::optional<QSizeF> reported = noticeHost->travel(context);
    if (!context.machine().driver() || !device || !reported || sizeNoticeOpen)
        return;
    // Ignore turned the checks off for this device: a listing read for
    // another reason (the laser-mode check of a job) does not bring it back.
    if (!readSettingBool(device->Settings, QStringLiteral("AllowSettingsFetch"), true))
        return;
    QSizeF travel = *reported;
    if (readSettingBool(device->Settings, QStringLiteral("SwapXYOutput"), false))
        travel.transpose();
    const DisplayUnits& units = context.machine().controlUnits();
    const float f = units.distanceFactor;
    const QString title = QObject::tr("Device Size Mismatch");
    const QString text =
        QObject::tr("You have set the working size of this device to %1%3 x %2%3 in device settings.\n\n"
                    "Your firmware is reporting your actual axis travel as %4%3 x %5%3.\n\n"
                    "Having your device setup larger than your travel area may cause accidental crashes or "
                    "limit errors.")
            .arg(number(device->Width * f), number(device->Height * f), units.unitAbbrev,
                 number(travel.width() * f), number(travel.height() * f));
    //: Open documentation page about the warning
    const QString readMore = QObject::tr("Read More");
    //: Disable this dialog for this device in the future
    const QString ignore = QObject::tr("Ignore");
    // A travel of 0 (unset in the firmware) or worse is no work area to take over.
    const bool usable = isUsableTravel(travel);
    //: Update the in-software definition of the connected device
    const QString update = QObject::tr("Update Device Settings");
    const QStringList buttons = usable ? QStringList{update, readMore, ignore} : QStringList{readMore, ignore};
    sizeNoticeOpen = true;
    QPointer<DeviceNotices> self(this);
    noticeHost->showWaitingWarning(title, text, buttons, [self, device, travel, usable](int answer) {
        if (!self)
            return;
        self->sizeNoticeOpen = false;
        // The answer is about the device it was asked for.
        if (self->context.currentDevice() == device)
            self->takeSizeAnswer(answer, travel, usable);
    });
}

bool DeviceNotices::raiseSizeNotice()
{
    if (!sizeNoticeOpen)
        return false;
    noticeHost->raiseWaitingWarning();
    return true;
}

void DeviceNotices::takeSizeAnswer(int answer, const QSizeF& travel, bool usable)
{
    UserDevice* device = context.currentDevice();
    if (answer < 0 || !device)
        return; // closed without an answer: nothing changes
    const MismatchAnswer taken = usable ? MismatchAnswer(answer) : MismatchAnswer(answer + MismatchReadMore);
    switch (taken) {
    case MismatchUpdate:
        device->Width = static_cast<float>(travel.width());
        device->Height = static_cast<float>(travel.height());
        emit reselectDeviceRequested();
        break;
    case MismatchReadMore:
        noticeHost->openDocs(QStringLiteral("MachineSizeMismatch"));
        break;
    default:
        offerIgnore(*device);
    }
}

void DeviceNotices::offerIgnore(UserDevice& device)
{
    const bool sure = noticeHost->askWarningYesNo(
        tr("Are you sure?"),
        tr("If you ignore, you will disable Fetch Settings on Connect.\n\n"
           "This will disable the warning, but also disable the dimension checks on this device profile.\n\n"
           "Are you sure?"),
        false);
    if (sure) {
        writeJsonBool(device.Settings, QLatin1StringView("AllowSettingsFetch"), false);
        // At once: the next reconnect of this run fetches nothing either.
        if (Protocol* driver = context.machine().driver(); driver && context.currentDevice() == &device)
            driver->LoadDeviceSettings();
    } else if (!programEnding()) // the box closed by the program's end was no No
        noticeHost->openDocs(QStringLiteral("MachineSizeMismatch"));
}

void DeviceNotices::ShowWorkpieceOffsetsWarning()
{
    UserDevice* device = context.currentDevice();
    if (!device || !readSettingBool(device->Settings, QStringLiteral("ShowG54Warning"), true))
        return;
    const bool openDocumentation = noticeHost->askWarningTwoWay(
        QObject::tr("Workpiece Coordinate Offsets Defined"),
        QObject::tr("Your device is set with a workpiece coordinate offset defined for G54.\n"
                    "This may cause serious issues if you are using the offset on a CNC machine to bring the 0,0 "
                    "to the front left.\n"
                    "Would you like to read our documentation page about the proper device settings for this "
                    "version of Corvane?\n"
                    "If you ignore this check, you will not be prompted again, but the device may misbehave."),
        tr("Open Documentation"), tr("Ignore"), true);
    if (openDocumentation)
        noticeHost->openDocs(QStringLiteral("WarningG54Offset"));
    else
        writeJsonBool(device->Settings, QLatin1StringView("ShowG54Warning"), false);
}
