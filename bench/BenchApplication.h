#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

namespace benchscreens {

// The offscreen platform's screens of a run: one at pixel ratio 1 (the
// primary) and one at ratio 2, each 3200 x 1800 in device-independent pixels,
// so that a window of either ratio fits a 1920 x 1080 canvas. The program's
// window with that canvas is about 2,600 x 1,280 with its docks and bars; a
// window larger than its screen is made to fit it a few seconds after it is
// shown (FrameOnScreenWatch), which on a smaller screen shrank the canvas
// while a drawing filled in and started its picture again.
inline constexpr char config[] = R"({"screens": [
  {"name": "bench-ratio-1", "x": 0, "y": 0, "width": 3200, "height": 1800, "logicalDpi": 96},
  {"name": "bench-ratio-2", "x": 3200, "y": 0, "width": 6400, "height": 3600, "logicalDpi": 96}]})";
inline constexpr char factors[] = "bench-ratio-1=1;bench-ratio-2=2";

// Chooses the offscreen platform with the two screens, unless the run chose a platform of its
// own: a plain "offscreen" (as the tests' environment sets it) gets the two screens too, so that
// the rows that need them run. The platform reads the file while the application starts; it is
// removed afterwards.
inline QString choosePlatform()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return {};
    const QString path = QDir::temp().filePath(QStringLiteral("corvane-bench-screens-%1.json")
                                                   .arg(QCoreApplication::applicationPid()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(config) < 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return {};
    }
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toLocal8Bit());
    qputenv("QT_SCREEN_SCALE_FACTORS", factors);
    return path;
}

} // namespace benchscreens

// Creates the run's application object on first use and keeps it for the whole run: a widget
// application on the offscreen platform, which every benchmark can use (global state and the
// event machinery, pixmaps, painted widgets). One kind for all: a filter can put any benchmarks
// in one run, in any order, and a weaker kind made first would leave a later one without widgets.
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "CorvaneBench";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance())
        return;
    const QString screens = benchscreens::choosePlatform();
    new QApplication(argc, argv); // lives until the process ends
    if (!screens.isEmpty())
        QFile::remove(screens);
}

// The screen of the pixel ratio; null when the run has none (a platform of its own).
inline QScreen* benchScreen(qreal ratio)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->devicePixelRatio() == ratio)
            return screen;
    return nullptr;
}
