#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// An X server of its own (Xvfb, 1280 x 1024) for tests that need a real
// windowing system: the program under X, or window placement. name() is the
// DISPLAY value, empty when the server did not start. Stopped on destruction.
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
        if (!server.waitForStarted())
            return;
        QByteArray number;
        while (!number.contains('\n') && server.waitForReadyRead(20000))
            number += server.readAllStandardOutput();
        if (number.contains('\n'))
            display = ":" + QString::fromLatin1(number.trimmed());
    }
    ~VirtualDisplay()
    {
        server.kill();
        server.waitForFinished();
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const QString& name() const { return display; }

private:
    QProcess server;
    QString display;
};
