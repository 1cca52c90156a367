#pragma once

#include "ChildTestEnvironment.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QString>
#include <QThread>

#include <gtest/gtest.h>

// An X server of its own (Xvfb, 1280 x 1024 unless given) for tests that need a real
// windowing system: the program under X, or window placement. name() is the
// DISPLAY value, empty when the server did not start. Stopped on destruction.
class VirtualDisplay
{
public:
    explicit VirtualDisplay(const QString& screen = QStringLiteral("1280x1024x24"))
    {
        // -noreset: by default the server resets when its last client leaves, and a
        // program started again during the reset cannot connect.
        server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0", screen});
        if (!server.waitForStarted())
            return;
        QByteArray number;
        while (!number.contains('\n') && server.waitForReadyRead(20000))
            number += server.readAllStandardOutput();
        if (!number.contains('\n'))
            return;
        const QString reported = ":" + QString::fromLatin1(number.trimmed());
        // Under parallel tests a server that another test is stopping can still
        // hold the number's socket for a moment: the display counts once a
        // client gets through.
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (acceptsClients(reported)) {
                display = reported;
                return;
            }
            QThread::msleep(100);
        }
    }
    ~VirtualDisplay()
    {
        // Asked to end, the server removes its socket under /tmp/.X11-unix; killed, it leaves it.
        server.terminate();
        if (!server.waitForFinished(20000)) {
            server.kill();
            server.waitForFinished();
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const QString& name() const { return display; }

    // `base` set up for a child program on this display. Mesa's software GL driver
    // leaks a block that the leak checker cannot name once the driver is unloaded,
    // and nothing here draws with GL, so the toolkit's GL integration stays off.
    QProcessEnvironment environmentFor(QProcessEnvironment base) const
    {
        base.insert("DISPLAY", display);
        base.insert("QT_QPA_PLATFORM", "xcb");
        base.insert("QT_XCB_GL_INTEGRATION", "none");
        return base;
    }

    // The real program's environment on this display with a desktop of its own: its home
    // and the desktop's folders in `home`, its settings folder home/settings, its runtime
    // folder `runtime`, and no session manager.
    QProcessEnvironment programEnvironment(const QString& home, const QString& runtime) const
    {
        QProcessEnvironment environment = environmentFor(QProcessEnvironment::systemEnvironment());
        environment.insert("XDG_RUNTIME_DIR", runtime);
        environment.insert("HOME", home);
        environment.insert("XDG_CONFIG_HOME", home + "/.config");
        environment.insert("XDG_DATA_HOME", home + "/.local/share");
        environment.insert("XDG_CACHE_HOME", home + "/.cache");
        environment.insert("QV_SETTINGSFOLDER", home + "/settings");
        environment.remove("SESSION_MANAGER");
        return environment;
    }

private:
    static bool acceptsClients(const QString& name)
    {
        QProcess probe;
        probe.start("xwininfo", {"-root", "-display", name});
        if (!probe.waitForStarted())
            return true; // no probe at hand: take the server's word
        return probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    }

    QProcess server;
    QString display;
};

// What a copy of this test program printed and returned after running the
// cases of `filter` on a virtual display of its own (platform xcb).
struct VirtualDisplayRun {
    bool displayStarted = false;
    bool finished = false;
    int exitCode = -1;
    QString output;
};

inline VirtualDisplayRun runOnVirtualDisplay(const QString& filter,
                                             const QString& screen = QStringLiteral("1280x1024x24"),
                                             int timeoutMs = 120000)
{
    VirtualDisplayRun run;
    const VirtualDisplay xvfb(screen);
    run.displayStarted = !xvfb.name().isEmpty();
    if (!run.displayStarted)
        return run;
    QProcess copy;
    copy.setProcessEnvironment(xvfb.environmentFor(childTestEnvironment()));
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filter});
    copy.waitForStarted();
    run.finished = copy.waitForFinished(timeoutMs);
    run.exitCode = copy.exitCode();
    run.output = QString::fromLocal8Bit(copy.readAll());
    return run;
}

// Runs the cases of `filter` on a virtual display and expects all `count` of
// them to pass there; skips when the test already runs on X.
inline void expectPassesOnVirtualDisplay(const QString& filter, int count)
{
    if (QGuiApplication::platformName() == u"xcb")
        GTEST_SKIP() << "already on X";
    const VirtualDisplayRun run = runOnVirtualDisplay(filter);
    ASSERT_TRUE(run.displayStarted) << "Xvfb gave no display";
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QString passed = count == 1 ? QStringLiteral("[  PASSED  ] 1 test.")
                                      : QStringLiteral("[  PASSED  ] %1 tests.").arg(count);
    EXPECT_TRUE(run.output.contains(passed)) << run.output.toStdString();
}
