#include "RotarySetupFixture.h"
#include "Screenshots.h"

#include "devicesettings/FeederOptions.h"

#include "document/ProjectDocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>

// The auto-feed options over the DSP fakes: the defaults without keys, the
// enable states, the distances in inches, the rows a Trocen hides, and the
// eight keys and the project's block that OK writes (read back each time).

namespace {

class FeederOptionsTest : public RotarySetupFixture
{
protected:
    FeederOptions& open(const QString& kind = QStringLiteral("Ruida"))
    {
        fake = &fakeDsp(kind);
        dialog = std::make_unique<FeederOptions>(controlUnits());
        dialog->driver = fake;
        dialog->device = &record;
        dialog->project = &project;
        dialog->show();
        QCoreApplication::processEvents();
        return *dialog;
    }
    void TearDown() override
    {
        dialog.reset();
        RotarySetupFixture::TearDown();
    }
    template <typename T = QWidget>
    T* find(const char* name) const { return child<T>(*dialog, name); }
    bool enabled(const char* name) const { return find(name)->isEnabled(); }
    bool shown(const char* name) const { return !find(name)->isHidden(); }
    void accept()
    {
        press(*dialog, QDialogButtonBox::Ok);
        dialog.reset();
    }
    // What a second opening reads back.
    FeederOptions& reopen()
    {
        dialog.reset();
        return open(fake->GetDeviceName());
    }

    UserDevice record;
    ProjectDocument project;
    FakeDspDriver* fake = nullptr;
    std::unique_ptr<FeederOptions> dialog;
};

const char* const allControls[] = {"cbFeedFirst", "cbPauseAfterFeed", "cbDistanceType",
                                   "sbDistanceAdjust", "sbRepeatCount", "sbFeedDelay"};

} // namespace

TEST_F(FeederOptionsTest, ADeviceWithoutKeysOpensWithFeedingOff)
{
    open();
    saveScreenshot(*dialog, QStringLiteral("FeederOptions"));
    EXPECT_EQ(dialog->windowTitle(), "Auto-feed settings");
    EXPECT_FALSE(find<QCheckBox>("cbEnableFeeding")->isChecked());
    for (const char* name : allControls)
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_FALSE(enabled("sbDistance"));
    EXPECT_TRUE(enabled("label_2"));
    EXPECT_EQ(find<QComboBox>("cbDistanceType")->currentText(), "Job Height ");
    EXPECT_EQ(find<QDoubleSpinBox>("sbDistance")->value(), 0.0);
    EXPECT_EQ(find<QDoubleSpinBox>("sbDistanceAdjust")->value(), 0.0);
    EXPECT_EQ(find<QSpinBox>("sbRepeatCount")->value(), 0);
    EXPECT_EQ(find<QDoubleSpinBox>("sbFeedDelay")->text(), "0.000");
    // Ruida: feed first and pause, no delay row.
    EXPECT_TRUE(shown("cbFeedFirst"));
    EXPECT_FALSE(shown("sbFeedDelay"));
    EXPECT_FALSE(shown("lblFeedDelay"));
}

TEST_F(FeederOptionsTest, AStoredDistanceTypeOutsideTheListShowsJobHeight)
{
    record.Settings = {{"Feeder_DistanceType", 7}, {"Feeder_RepeatCount", "3"}};
    open();
    EXPECT_EQ(find<QComboBox>("cbDistanceType")->currentIndex(), 0);
    EXPECT_EQ(find<QSpinBox>("sbRepeatCount")->value(), 0); // a text is no count
    accept();
    EXPECT_EQ(record.Settings.value("Feeder_DistanceType").toInt(-1), 0);
}

TEST_F(FeederOptionsTest, FeedingAndManualEnableTheirControls)
{
    open();
    find<QCheckBox>("cbEnableFeeding")->setChecked(true);
    for (const char* name : allControls)
        EXPECT_TRUE(enabled(name)) << name;
    EXPECT_FALSE(enabled("sbDistance"));
    find<QComboBox>("cbDistanceType")->setCurrentIndex(2);
    EXPECT_TRUE(enabled("sbDistance"));
    find<QCheckBox>("cbEnableFeeding")->setChecked(false);
    EXPECT_FALSE(enabled("sbDistance"));
    EXPECT_FALSE(enabled("cbDistanceType"));
}

TEST_F(FeederOptionsTest, InchesShowTheStoredMillimetresAndStoreThemAgain)
{
    useInches();
    record.Settings = {{"Feeder_ManualDistance", 25.4}, {"Feeder_DistanceType", 2}, {"Feeder_Enable", true}};
    open();
    auto* distance = find<QDoubleSpinBox>("sbDistance");
    EXPECT_EQ(distance->text(), "1.0000 in");
    EXPECT_NEAR(distance->maximum(), 5000.0 / 25.4, 1e-3);
    accept();
    EXPECT_NEAR(record.Settings.value("Feeder_ManualDistance").toDouble(), 25.4, 1e-4);
    EXPECT_NEAR(project.autoFeed.Feeder_ManualDistance, 25.4f, 1e-4f);
}

TEST_F(FeederOptionsTest, ATrocenHidesFeedFirstAndPauseAndStillWritesThem)
{
    record.Settings = {{"Feeder_FeedFirst", true}, {"Feeder_FeedPause", true}, {"Feeder_FeedDelay", 1.5}};
    open(QStringLiteral("Trocen-AWC"));
    EXPECT_FALSE(shown("cbFeedFirst"));
    EXPECT_FALSE(shown("cbPauseAfterFeed"));
    EXPECT_TRUE(shown("sbFeedDelay"));
    accept();
    const QJsonObject& keys = record.Settings;
    EXPECT_TRUE(keys.value("Feeder_FeedFirst").toBool());
    EXPECT_TRUE(keys.value("Feeder_FeedPause").toBool());
    EXPECT_EQ(keys.value("Feeder_FeedDelay").toDouble(), 1.5);
    EXPECT_EQ(keys.size(), 8);
}

TEST_F(FeederOptionsTest, TheDelayIsAFlagInTheProject)
{
    struct Row {
        double delay;
        bool flag;
    } rows[] = {{0.5, true}, {0.0, false}, {-2.0, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.delay);
        open(QStringLiteral("Trocen-AWC"));
        find<QCheckBox>("cbEnableFeeding")->setChecked(true);
        find<QDoubleSpinBox>("sbFeedDelay")->setValue(row.delay);
        accept();
        EXPECT_EQ(record.Settings.value("Feeder_FeedDelay").toDouble(), row.delay);
        EXPECT_EQ(project.autoFeed.Feeder_FeedDelay, row.flag);
        reopen();
        EXPECT_EQ(find<QDoubleSpinBox>("sbFeedDelay")->value(), row.delay);
        dialog.reset();
    }
}

TEST_F(FeederOptionsTest, OkWritesEveryKeyAndTheProjectBlockAndCancelNothing)
{
    const auto fill = [this] {
        open();
        find<QCheckBox>("cbEnableFeeding")->setChecked(true);
        find<QCheckBox>("cbFeedFirst")->setChecked(true);
        find<QComboBox>("cbDistanceType")->setCurrentIndex(2);
        find<QDoubleSpinBox>("sbDistance")->setValue(120.25);
        find<QDoubleSpinBox>("sbDistanceAdjust")->setValue(-3.5);
        find<QSpinBox>("sbRepeatCount")->setValue(7);
    };
    fill();
    press(*dialog, QDialogButtonBox::Cancel);
    EXPECT_TRUE(record.Settings.isEmpty());
    EXPECT_EQ(project.autoFeed, AutoFeedPrefs());
    fill();
    accept();
    const QJsonObject expected{{"Feeder_Enable", true},       {"Feeder_FeedFirst", true},
                               {"Feeder_FeedPause", false},   {"Feeder_FeedDelay", 0.0},
                               {"Feeder_DistanceType", 2},    {"Feeder_ManualDistance", 120.25},
                               {"Feeder_DistanceAdjust", -3.5}, {"Feeder_RepeatCount", 7}};
    EXPECT_EQ(record.Settings, expected);
    AutoFeedPrefs block;
    block.Feeder_Enable = true;
    block.Feeder_FeedFirst = true;
    block.Feeder_DistanceType = AutoFeedPrefs::Manual;
    block.Feeder_ManualDistance = 120.25f;
    block.Feeder_DistanceAdjust = -3.5f;
    block.Feeder_RepeatCount = 7;
    EXPECT_EQ(project.autoFeed, block);
    reopen();
    EXPECT_TRUE(find<QCheckBox>("cbFeedFirst")->isChecked());
    EXPECT_EQ(find<QDoubleSpinBox>("sbDistance")->value(), 120.25);
    EXPECT_TRUE(enabled("sbDistance"));
    EXPECT_EQ(find<QSpinBox>("sbRepeatCount")->value(), 7);
}

TEST_F(FeederOptionsTest, WithoutADeviceOnlyTheProjectBlockIsWritten)
{
    fake = &fakeDsp(QStringLiteral("Ruida"));
    dialog = std::make_unique<FeederOptions>(controlUnits());
    dialog->project = &project;
    dialog->show();
    EXPECT_TRUE(shown("sbFeedDelay")); // no driver: nothing hidden
    find<QCheckBox>("cbEnableFeeding")->setChecked(true);
    accept();
    EXPECT_TRUE(project.autoFeed.Feeder_Enable);
    EXPECT_TRUE(record.Settings.isEmpty());
}
