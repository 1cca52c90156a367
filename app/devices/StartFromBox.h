#pragma once

#include "geometry/XForm.h"

#include <QCoreApplication>
#include <QObject>

class AppContext;
class DeviceSelection;

namespace Ui {
class MainWindow;
}

// The laser panel's Start From box and what goes with it: the job origin
// corner, "Cut Selected Graphics", "Use Selection Origin", "Ask for Send File
// Name" (the project keeps these) and the origin marker that mirrors the
// design for mirrored rotary output.
class StartFromBox : public QObject
{
    Q_DECLARE_TR_FUNCTIONS(DeviceController)
public:
    // `windowInitializing` is the window's flag: while it is set, a change
    // of the box stores no choice.
    StartFromBox(AppContext& context, Ui::MainWindow& form, const DeviceSelection& devices,
                 const bool& windowInitializing, QObject* parent);

    // The job's Start From mode (JobSettings::OriginMode) the box shows.
    int mode() const;
    // The box filled again for the driver, the project's stored mode shown.
    void fill();
    void setOriginMode(int mode);
    void resetOriginMarker(bool mirrored);
    // Applied to the design when a job is built: identity, or Y mirrored about
    // the page for mirrored rotary output.
    const XForm& originMarker() const { return marker; }

private:
    void apply(int index, bool store);
    void cutSelectedClicked(bool checked);
    void selectionOriginClicked(bool checked);
    void askForSentNameClicked(bool checked);

    AppContext& context;
    Ui::MainWindow* ui;
    const DeviceSelection& devices;
    const bool& windowInitializing;
    XForm marker;
};
