#include "devicesettings/FeederOptions.h"
#include "ui_FeederOptions.h"

#include "widgets/StoredValue.h"
#include "widgets/UnitSpinBoxes.h"

#include "base/DisplayUnits.h"
#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "laser/framework/Protocol.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double maxFeedDistance = 5000.0; // mm
constexpr double maxFeedAdjust = 1000.0;   // mm, either way
constexpr int feedDistancePrecision = 2;

// The device keys of the form's values; the delay is the seconds the
// project's block keeps only as a flag.
template <typename Prefs, typename Delay, typename Visit>
void forEachFeederKey(Prefs& p, Delay& delay, Visit visit)
{
    visit("Feeder_Enable", p.Feeder_Enable);
    visit("Feeder_FeedFirst", p.Feeder_FeedFirst);
    visit("Feeder_FeedPause", p.Feeder_FeedPause);
    visit("Feeder_FeedDelay", delay);
    visit("Feeder_DistanceType", p.Feeder_DistanceType);
    visit("Feeder_ManualDistance", p.Feeder_ManualDistance);
    visit("Feeder_DistanceAdjust", p.Feeder_DistanceAdjust);
    visit("Feeder_RepeatCount", p.Feeder_RepeatCount);
}

} // namespace

FeederOptions::FeederOptions(const DisplayUnits& control, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::FeederOptions>()), units(control)
{
    ui->setupUi(this);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

FeederOptions::~FeederOptions() = default;

void FeederOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!firstShowPending)
        return;
    firstShowPending = false;
    loadSettings();
}

// The defaults where the device has no key (or one of another type).
void FeederOptions::loadSettings()
{
    AutoFeedPrefs loaded;
    loaded.Feeder_RepeatCount = 0;
    float loadedDelay = 0.0f;
    if (device)
        forEachFeederKey(loaded, loadedDelay, [this](const char* key, auto& field) {
            readJsonValue(device->Settings, QLatin1StringView(key), field);
        });
    // A type the list does not have would leave it without a choice (and store -1).
    if (loaded.Feeder_DistanceType < AutoFeedPrefs::JobHeight || loaded.Feeder_DistanceType > AutoFeedPrefs::Manual)
        loaded.Feeder_DistanceType = AutoFeedPrefs::JobHeight;
    hideUnsupportedRows();
    setupDistanceSpinBox(units, ui->sbDistance, 0.0, maxFeedDistance, 1.0, feedDistancePrecision);
    setupDistanceSpinBox(units, ui->sbDistanceAdjust, -maxFeedAdjust, maxFeedAdjust, 1.0, feedDistancePrecision);
    const bool blocked = ui->cbDistanceType->blockSignals(true);
    ui->cbEnableFeeding->setChecked(loaded.Feeder_Enable);
    ui->cbFeedFirst->setChecked(loaded.Feeder_FeedFirst);
    ui->cbPauseAfterFeed->setChecked(loaded.Feeder_FeedPause);
    ui->cbDistanceType->setCurrentIndex(loaded.Feeder_DistanceType);
    ui->cbDistanceType->blockSignals(blocked);
    const QString suffix = u" "_s + units.unitAbbrev;
    ui->sbDistance->setSuffix(suffix);
    ui->sbDistanceAdjust->setSuffix(suffix);
    showStoredValue(*ui->sbDistance, double(loaded.Feeder_ManualDistance * units.distanceFactor));
    showStoredValue(*ui->sbDistanceAdjust, double(loaded.Feeder_DistanceAdjust * units.distanceFactor));
    showStoredValue(*ui->sbRepeatCount, loaded.Feeder_RepeatCount);
    showStoredValue(*ui->sbFeedDelay, double(loadedDelay));
    updateEnabled();
}

// Ruida feeds before cutting and pauses, Trocen delays; without a driver
// every row shows.
void FeederOptions::hideUnsupportedRows()
{
    if (!driver)
        return;
    ui->cbFeedFirst->setVisible(driver->SupportsFeedFirst());
    ui->cbPauseAfterFeed->setVisible(driver->SupportsFeedPause());
    const bool delayShown = driver->SupportsFeedDelay();
    ui->lblFeedDelay->setVisible(delayShown);
    ui->sbFeedDelay->setVisible(delayShown);
}

void FeederOptions::updateEnabled()
{
    const bool feeding = ui->cbEnableFeeding->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(ui->cbFeedFirst), static_cast<QWidget*>(ui->cbPauseAfterFeed),
                             static_cast<QWidget*>(ui->cbDistanceType), static_cast<QWidget*>(ui->sbDistanceAdjust),
                             static_cast<QWidget*>(ui->sbRepeatCount), static_cast<QWidget*>(ui->sbFeedDelay)})
        control->setEnabled(feeding);
    ui->sbDistance->setEnabled(feeding && ui->cbDistanceType->currentIndex() == AutoFeedPrefs::Manual);
}

void FeederOptions::on_cbEnableFeeding_stateChanged(int)
{
    updateEnabled();
}

void FeederOptions::on_cbDistanceType_currentIndexChanged(int)
{
    updateEnabled();
}

void FeederOptions::readForm()
{
    shown.Feeder_Enable = ui->cbEnableFeeding->isChecked();
    shown.Feeder_FeedFirst = ui->cbFeedFirst->isChecked();
    shown.Feeder_FeedPause = ui->cbPauseAfterFeed->isChecked();
    shown.Feeder_DistanceType = ui->cbDistanceType->currentIndex();
    shown.Feeder_ManualDistance = float(ui->sbDistance->value()) / units.distanceFactor;
    shown.Feeder_DistanceAdjust = float(ui->sbDistanceAdjust->value()) / units.distanceFactor;
    shown.Feeder_RepeatCount = ui->sbRepeatCount->value();
    delay = float(ui->sbFeedDelay->value());
    shown.Feeder_FeedDelay = delay != 0.0f;
}

void FeederOptions::on_FeederOptions_accepted()
{
    readForm();
    if (device)
        forEachFeederKey(std::as_const(shown), std::as_const(delay), [this](const char* key, const auto& field) {
            writeJsonValue(device->Settings, QLatin1StringView(key), field);
        });
    if (project)
        project->autoFeed = shown;
}
