#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

#include <type_traits>

// Creates the application object of kind App on first use (GUI kinds on the
// offscreen platform) and keeps it for the whole run.
template <class App> void ensureApplicationOf()
{
    static int argc = 1;
    static char name[] = "CorvaneBench";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance())
        return;
    if constexpr (!std::is_same_v<App, QCoreApplication>)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    new App(argc, argv); // lives until the process ends
}

// The application object that global state and Qt's event machinery need.
inline void ensureApplication()
{
    ensureApplicationOf<QCoreApplication>();
}

// A GUI application, for benchmarks of image shapes, which keep pixmaps.
inline void ensureGuiApplication()
{
    ensureApplicationOf<QGuiApplication>();
}

// A widget application, for the canvas and preview benchmarks, which paint widgets.
inline void ensureWidgetApplication()
{
    ensureApplicationOf<QApplication>();
}
