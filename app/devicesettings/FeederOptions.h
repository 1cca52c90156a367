#pragma once

#include "document/AutoFeedPrefs.h"

#include <QDialog>

#include <memory>

class Protocol;
class ProjectDocument;
struct DisplayUnits;
struct UserDevice;

namespace Ui {
class FeederOptions;
}

// "Auto-feed settings": whether a controller's auto-feed axis advances the
// material between jobs, before cutting or after, with a pause or a delay,
// by the job's height, the Y axis length or a set distance, adjusted, and how
// often the job repeats. The caller sets driver, device and project, then
// runs it. OK writes the eight "Feeder_" keys of the device record (all of
// them, also those of hidden rows) and copies the values into the project's
// auto-feed block; the caller then tells the window. Cancel writes nothing.
class FeederOptions : public QDialog
{
    Q_OBJECT
public:
    // control: the units of the two distances.
    explicit FeederOptions(const DisplayUnits& control, QWidget* parent = nullptr);
    ~FeederOptions() override;

    Protocol* driver = nullptr;          // not owned; null: every row shown
    UserDevice* device = nullptr;        // not owned; null: the device is neither read nor written
    ProjectDocument* project = nullptr;  // not owned; null: no project block to fill

    // The values as OK read them from the form (distances in mm).
    const AutoFeedPrefs& values() const { return shown; }
    float feedDelay() const { return delay; }

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_cbEnableFeeding_stateChanged(int state);
    void on_cbDistanceType_currentIndexChanged(int index);
    void on_FeederOptions_accepted();

private:
    void loadSettings();
    void hideUnsupportedRows();
    void updateEnabled();
    void readForm();

    std::unique_ptr<Ui::FeederOptions> ui;
    const DisplayUnits& units;
    bool firstShowPending = true;
    AutoFeedPrefs shown;
    float delay = 0.0f; // seconds
};
