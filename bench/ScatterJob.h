#pragma once

#include "files/ImportCommands.h"
#include "mainwindow/MainWindow.h"
#include "prefs/Preferences.h"

#include "device/UserDevice.h"
#include "geometry/Rect2.h"
#include "laser/framework/Protocol.h"

#include <QByteArray>
#include <QList>

#include <memory>

class CutBuilder;
class Shape;

// The driver a scatter job is built for and written by.
enum class ScatterDriver { Grbl, Ruida };

// A window, a driver (GRBL unless chosen) and a bed of the scatter drawing's
// size, as the job benchmarks use them: files are imported as the Import
// command does, jobs built and written through the window's own job road.
// One per benchmark run; it sets and restores the program's global state.
class ScatterJob
{
public:
    explicit ScatterJob(bool optimise, ScatterDriver kind = ScatterDriver::Grbl);
    ~ScatterJob();
    ScatterJob(const ScatterJob&) = delete;
    ScatterJob& operator=(const ScatterJob&) = delete;

    // Chooses each closed shape's start point, in the program's and the project's settings.
    void setBestStartPoint(bool on);
    // Imports the file into the current document, centred on the bed, as one undo step.
    bool import(const QString& path);
    // The shapes the job would cut and their bounds.
    QList<Shape*> jobShapes(Rect2& bounds);
    bool build(const QList<Shape*>& shapes, const Rect2& bounds, CutBuilder& cuts);
    // The built job as the driver's program (a Ruida's as its RD file).
    bool generate(CutBuilder& cuts, const Rect2& bounds, QByteArray& program);
    MainWindow& mainWindow() const { return *window; }

private:
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<MainWindow> window;
    UserDevice device;
    std::unique_ptr<Protocol> driver;
};
