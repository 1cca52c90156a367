#include "shell/ApplicationRestart.h"

#include "base/SeamRegistry.h"

#include "messages/AlertBox.h"
#include "messages/AlertIcons.h"
#include "prefs/PreferenceFiles.h"
#include "theme/BuildVersion.h"

#include <QDebug>
#include <QGuiApplication>
#include <QProcess>

#include <optional>

namespace {

const QString forceNewOption = QStringLiteral("--forcenew");

struct RestartState {
    ProcessStarter starter;
    std::function<bool()> projectCloser;
    std::optional<QStringList> pendingArguments;
};

RestartState& state()
{
    static RestartState restart;
    return restart;
}

bool startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool userWantsRestart()
{
    prepareAlertIcons(static_cast<float>(qApp->devicePixelRatio()));
    const QString text =
        QCoreApplication::translate("ApplicationRestart",
                                    "%1 needs to restart to apply changes.\nWould you like to restart now?")
            .arg(appProductName());
    return showAlertMessage(QCoreApplication::translate("ApplicationRestart", "Restart required"), text,
                            alertIcon(AlertIcon::Question), true, true, nullptr);
}

} // namespace

const SeamRegistration restartCloserSeam("setRestartProjectCloser", [] { return bool(state().projectCloser); });

void setRestartProcessStarter(ProcessStarter starter)
{
    state().starter = std::move(starter);
}

bool startProgramCopy(const QStringList& arguments)
{
    const ProcessStarter& start = state().starter ? state().starter : ProcessStarter(startDetached);
    return start(QCoreApplication::applicationFilePath(), arguments);
}

void setRestartProjectCloser(std::function<bool()> closer)
{
    state().projectCloser = std::move(closer);
}

QStringList restartArguments(const QStringList& arguments)
{
    QStringList result = arguments.mid(1);
    if (!result.contains(forceNewOption))
        result.prepend(forceNewOption);
    return result;
}

bool restartApplication(Preferences* prefs, bool ask, bool force, const QStringList& arguments)
{
    if (ask && !userWantsRestart())
        return false;
    const std::function<bool()>& closeProject = state().projectCloser;
    if (!force && closeProject && !closeProject())
        return false;
    if (prefs)
        savePreferencesWithBackup(*prefs);
    state().pendingArguments = restartArguments(arguments);
    QCoreApplication::exit(0);
    return true;
}

void startPendingRestart()
{
    RestartState& restart = state();
    if (!restart.pendingArguments)
        return;
    const QStringList arguments = *restart.pendingArguments;
    restart.pendingArguments.reset();
    if (!startProgramCopy(arguments))
        qWarning("The program could not be started again");
}
