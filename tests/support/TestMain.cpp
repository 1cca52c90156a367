#include <gtest/gtest.h>

#include "shapeops/PathOffsetter.h"

#include <QApplication>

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
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    installTextWeld();
    return RUN_ALL_TESTS();
}
