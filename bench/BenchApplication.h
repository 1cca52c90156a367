#pragma once

#include <QCoreApplication>
#include <QApplication>
#include <QGuiApplication>

// The application object that global state and Qt's event machinery need;
// created on first use and kept for the whole run.
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "CorvaneBench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// The same with a GUI application on the offscreen platform, for benchmarks
// of image shapes, which keep pixmaps.
inline void ensureGuiApplication()
{
    static int argc = 1;
    static char name[] = "CorvaneBench";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv); // lives until the process ends
    }
}

// A widget application on the offscreen platform, for the canvas and preview
// benchmarks, which paint widgets.
inline void ensureWidgetApplication()
{
    static int argc = 1;
    static char name[] = "CorvaneBench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv); // lives until the process ends
    }
}
