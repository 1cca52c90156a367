#include <gtest/gtest.h>

#include "SocketFolder.h"
#include "shapeops/PathOffsetter.h"

#include <QApplication>
#include <QFileInfo>

#include <optional>

// Every test program runs inside a QApplication on the offscreen platform, so
// that widgets, fonts, events and timers behave as in the program, and texts
// weld as the program welds them.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program does: the multimedia back end that needs no further plug-ins.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    // A runtime folder of its own when none is given (CTest gives none), which the copies
    // of this program that its cases start share: the toolkit's default lies in the
    // temporary folder, too deep in the build for a local socket's name.
    std::optional<SocketFolder> runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime.emplace(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName());
        if (runtime->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    installTextWeld();
    return RUN_ALL_TESTS();
}
