#include "prefs/Preferences.h"
#include "files/ProjectFiles.h"
#include "shell/ApplicationRestart.h"
#include "application/FileAssociations.h"
#include "application/ProgramSeams.h"
#include "application/ProgramSession.h"
#include "application/QVApplication.h"
#include "prefs/PreferencesTransfer.h"
#include "profiles/PreferenceProfiles.h"
#include "profiles/ProfileManager.h"

#include "AppStartupRecord.h"
#include "base/DebugLogFlag.h"
#include "image/ImageAllocationLimit.h"
#include "theme/BuildVersion.h"
#include "shell/CommandLine.h"
#include "shell/CrashHandler.h"
#include "shell/DebugLog.h"
#include "shell/EnvironmentSettings.h"
#include "shell/InstanceSettings.h"
#include "theme/SettingsFolder.h"
#include "shell/SingleInstance.h"
#include "shell/SplashImage.h"
#include "shell/SupportData.h"
#include "theme/Core_Theme.h"
#include "theme/ThemeStartup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QSplashScreen>
#include <QThread>

#include <memory>

namespace {
// The splash stays up at least this long, however fast the window is built.
constexpr qint64 minimumSplashNs = 1'250'000'000;
constexpr unsigned long splashPollMs = 100;

// Start-up trace lines, written only while the debug log is on.
void startupTrace(const char* text)
{
    if (debugLogFlag())
        qDebug("%s", text);
}

// The command line as given, read before the application object exists.
QStringList readArguments(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// The toolkit's scaling variables must be in the environment before the
// application object reads them.
void applyEnvironmentSettings()
{
    EnvironmentSettings settings;
    settings.apply();
}

// True when the file went to the copy that runs; this copy then ends. Unless
// another copy holds it, this copy takes the per-user lock (with "--forcenew"
// too, so that later starts find it); also when that copy ended while this
// start waited for its answer.
bool handOverToRunningCopy(SingleInstance& instance, const CommandLine& commandLine)
{
    const bool holdsLock = instance.claim();
    if (!holdsLock && !commandLine.forceNew && instanceSettings()->reuseSingleInstance() &&
        forwardToRunningInstance(commandLine)) {
        startupTrace("2nd instance detected");
        return true;
    }
    setFirstInstance((holdsLock || instance.claim()) && !commandLine.forceNew);
    startupTrace("No 2nd instance detected");
    return false;
}

// A crash of an earlier run left a note: tell the user where its log is.
void showEarlierCrashReport()
{
    const QString report = takePendingCrashReport();
    if (!report.isEmpty())
        showCrashMessage(appProductName() + QStringLiteral(" Stack Trace"), report);
}

// The preferences profile this copy runs on; with a profile list, the
// chooser may start another profile instead (true: this copy ends).
bool recognisePreferenceProfile()
{
    PreferenceProfile profile;
    if (!detectPreferencesProfile(profile))
        return false;
    currentPreferenceProfile() = profile;
    return runStartupProfileChooser();
}

QPixmap splashPixmap(const QImage& vendor = QImage())
{
    const bool dark = startupSplashDark();
    const QColor background = appTheme().paletteColor(QPalette::Window, QPalette::Active);
    QImage image = composeSplashImage(dark, background, QApplication::applicationDisplayName(), vendor);
    startupTrace("Splash image created");
    image.setDevicePixelRatio(qApp->devicePixelRatio());
    return QPixmap::fromImage(
        image.scaled(splashScreenSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// Keeps the splash up for its minimum time; events go on, so it paints.
void holdSplash(const QElapsedTimer& shown)
{
    while (shown.nsecsElapsed() < minimumSplashNs) {
        QCoreApplication::processEvents();
        QThread::msleep(splashPollMs);
    }
}

// From the single-copy check to the end of the event loop, then the shutdown
// in its order: settings record, lock, window, preferences, splash, and the
// new copy of a restart.
int runProgram(QApplication& app, const CommandLine& commandLine)
{
    auto settings = std::make_unique<InstanceSettings>();
    setInstanceSettings(settings.get());
    SingleInstance instance;
    if (handOverToRunningCopy(instance, commandLine)) {
        setInstanceSettings(nullptr);
        return 0;
    }
    startupTrace("Mutex created");
    showEarlierCrashReport();

    auto splash = std::make_unique<QSplashScreen>(splashPixmap());
    QCoreApplication::processEvents();
    startupTrace("Events processed");
    registerFileAssociations();
    startupTrace("File associations set");
    if (recognisePreferenceProfile()) {
        setInstanceSettings(nullptr);
        return 0;
    }
    transferPreferences();
    QElapsedTimer splashShown;
    splashShown.start();
    splash->show();
    // Every image reader, the toolkit's and ours, stays within one pixel budget.
    setImageAllocationLimit(programImageAllocationLimitMb);

    // The preferences are loaded before the window is built and saved after it is gone.
    auto session = std::make_unique<ProgramSession>();
    // An installed vendor bundle is known once the preferences are read.
    if (const QImage vendor = vendorSplashGraphic(session->preferences().DeviceList); !vendor.isNull())
        splash->setPixmap(splashPixmap(vendor));
    // Queued: the later start gets its answer before the file opens, which may ask the user.
    QObject::connect(&instance, &SingleInstance::fileReceived, &session->projectFiles(),
                     &ProjectFiles::takeHandedOverFile, Qt::QueuedConnection);
    startupTrace("Main window created");
    holdSplash(splashShown);
    setSupportDataText(buildSupportData(appVersionText(), session->preferences().toJson()));
    session->show();
    startupTrace("Main window shown");
    splash->close();
    const int result = app.exec();

    setInstanceSettings(nullptr);
    settings.reset();
    instance.release();
    session.reset();
    splash.reset();
    // A restart starts the new copy only now, with the lock given up.
    startPendingRestart();
    // With Quit's line, the log times the program's own way out.
    if (debugLogFlag())
        qDebug("The program ends");
    return result;
}
} // namespace

int main(int argc, char* argv[])
{
    installLogMessageHandler();
    const QStringList arguments = readArguments(argc, argv);
    const CommandLine commandLine = CommandLine::parse(arguments);
    QApplication::setApplicationName(appProductName());
    QApplication::setApplicationVersion(appVersionText());
    // Named first, so that the settings folder the log may fall back to is ours.
    if (commandLine.debugLog)
        setDebugLogEnabled(true, QString(), arguments);
    applyEnvironmentSettings();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The toolkit's default multimedia back end needs plug-ins Debian does not
    // bring with it and crashes without them; the ffmpeg one drives cameras
    // and plays sounds on its own. Chosen before the application object.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QVApplication app(argc, argv);
    // Our icon plug-in (plugins/iconengines/ beside the binary) goes ahead of the toolkit's own engines.
    QCoreApplication::addLibraryPath(QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"));
    installCrashHandler(defaultCrashLogPath(), defaultCrashNotePath());
    // The global record is created here, on the GUI thread, once the
    // application object exists (the program session connects its head model).
    appStartupRecord();
    installProgramSeams();
    QApplication::setStyle(QStringLiteral("fusion"));
    applyStartupTheme();
    QApplication::setApplicationDisplayName(appDisplayName());
    return runProgram(app, commandLine);
}
