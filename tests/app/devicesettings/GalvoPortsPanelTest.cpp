// The I/O ports group of the galvo settings: the line and level of each
// signal, the options they enable, the second source's "Automatic" line,
// the Kqw rows, and the live picture of the input lines, checked by colour.
#include "GalvoPortsTabFixture.h"

#include "Screenshots.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPixmap>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The signal rows of every kind: port combo, level button, port key, level key.
struct PortRow {
    const char* combo;
    const char* button;
    const char* portKey;
    const char* levelKey;
};
const PortRow commonRows[] = {
    {"cbReadyPort", "pbReadyHiLo", "ReadyPortBit", "ReadyBitHigh"},
    {"cbBusyPort", "pbBusyHiLo", "BusyPortBit", "BusyBitHigh"},
    {"cbRedLightPort", "pbRedLightHiLo", "RedLightPortBit", "RedLightBitHigh"},
    {"cbStartFramePort", "pbStartFrameHiLo", "StartFramePortBit", "StartFrameBitHigh"},
    {"cbStartMarkPort", "pbStartMarkHiLo", "StartMarkPortBit", "StartMarkBitHigh"},
    {"cbStopMarkPort", "pbStopMarkHiLo", "StopMarkPortBit", "StopMarkBitHigh"},
    {"cbDoorProtectPort", "pbDoorProtectHiLo", "DoorProtectPortBit", "DoorProtectBitHigh"},
    {"cbDoneMarkPort", "pbDoneMarkHiLo", "DoneMarkPortBit", "DoneMarkBitHigh"},
};
const PortRow secondLaserRow{"cbChooseLaser2Port", "pbChooseLaser2HiLo", "ChooseLaser2PortBit", "ChooseLaser2BitHigh"};
const PortRow focusRow{"cbFocusLightPort", "pbFocusLightHiLo", "FocusLightPortBit", "FocusLightBitHigh"};

const QColor grey(96, 96, 96);
const QColor green(0, 192, 0);
const QColor red(192, 0, 0);

} // namespace

class GalvoPortsPanelTest : public GalvoPortsTabFixture
{
protected:
    QPushButton* level(const char* name) const { return child<QPushButton>(name); }
    bool enabled(const char* name) const { return child(name)->isEnabled(); }
    void choosePort(const char* combo, int port) { child<QComboBox>(combo)->setCurrentIndex(port + 1); }
    QList<QColor> colours(int from, int to) const
    {
        QList<QColor> all;
        for (int line = from; line <= to; ++line)
            all << cellColour(line);
        return all;
    }
};

TEST_F(GalvoPortsPanelTest, ARecordWithoutPortKeysShowsNoneAndHighAndOkWritesThem)
{
    for (const char* kind : {"JCZFiber", "EZCad 3", "KQWFiber"}) {
        SCOPED_TRACE(kind);
        driver.answers.secondLaserPort = std::string(kind) != "EZCad 3";
        openWith(QString::fromLatin1(kind));
        QList<PortRow> rows(std::begin(commonRows), std::end(commonRows));
        if (driver.answers.secondLaserPort)
            rows << secondLaserRow;
        if (std::string(kind) == "KQWFiber")
            rows << focusRow;
        for (const PortRow& row : rows) {
            EXPECT_EQ(current(row.combo), u"None"_s) << row.combo;
            EXPECT_EQ(level(row.button)->text(), u"High"_s) << row.button;
            EXPECT_TRUE(level(row.button)->isChecked()) << row.button;
        }
        for (const char* off : {"lblRedLightBlanking", "cbRedLightBlanking", "sbRedLightDelay", "lblDoneMarkDuration",
                                "sbDoneMarkDuration"})
            EXPECT_FALSE(enabled(off)) << off;
        EXPECT_TRUE(child<QCheckBox>("cbStartMarkPulseMode")->isChecked());
        const QJsonObject saved = acceptAndReadBack();
        for (const PortRow& row : rows) {
            EXPECT_EQ(saved.value(QLatin1StringView(row.portKey)), QJsonValue(-1)) << row.portKey;
            EXPECT_EQ(saved.value(QLatin1StringView(row.levelKey)), QJsonValue(true)) << row.levelKey;
        }
        // The kind's driver's own: an EZCad 3 keeps the red dot on, a Kqw card blanks it.
        const QJsonObject options{{"StartMarkPulseMode", true},
                                  {"DoneMarkDuration", 50},
                                  {"RedLightAlways", std::string(kind) == "EZCad 3"},
                                  {"RedLightBlanking", std::string(kind) == "KQWFiber"},
                                  {"RedLightJumpDelay", 100}};
        for (auto key = options.begin(); key != options.end(); ++key)
            EXPECT_EQ(saved.value(key.key()), key.value()) << key.key().toStdString();
        if (!driver.answers.secondLaserPort) {
            EXPECT_FALSE(saved.contains("ChooseLaser2PortBit"_L1));
        }
    }
}

TEST_F(GalvoPortsPanelTest, ALevelButtonTogglesBetweenHighAndLow)
{
    driver.answers.secondLaserPort = true;
    openWith(u"KQWFiber"_s, {{"BusyBitHigh", false}});
    EXPECT_EQ(level("pbBusyHiLo")->text(), u"Low"_s) << "a stored false shows Low";
    const qint64 highIcon = level("pbReadyHiLo")->icon().cacheKey();
    const qint64 lowIcon = level("pbBusyHiLo")->icon().cacheKey();
    EXPECT_NE(highIcon, lowIcon);
    EXPECT_FALSE(level("pbReadyHiLo")->icon().isNull());
    for (const char* button : {"pbReadyHiLo", "pbFocusLightHiLo", "pbChooseLaser2HiLo"}) {
        SCOPED_TRACE(button);
        level(button)->click();
        EXPECT_EQ(level(button)->text(), u"Low"_s);
        EXPECT_EQ(level(button)->icon().cacheKey(), lowIcon);
        EXPECT_FALSE(level(button)->isChecked());
    }
    level("pbReadyHiLo")->click();
    EXPECT_EQ(level("pbReadyHiLo")->text(), u"High"_s);
    EXPECT_EQ(level("pbReadyHiLo")->icon().cacheKey(), highIcon);
    const QJsonObject saved = acceptAndReadBack();
    EXPECT_EQ(saved.value("ReadyBitHigh"_L1), QJsonValue(true));
    EXPECT_EQ(saved.value("BusyBitHigh"_L1), QJsonValue(false));
    EXPECT_EQ(saved.value("FocusLightBitHigh"_L1), QJsonValue(false));
    EXPECT_EQ(saved.value("ChooseLaser2BitHigh"_L1), QJsonValue(false));
}

TEST_F(GalvoPortsPanelTest, AChosenPortEnablesItsOptions)
{
    struct Case {
        const char* combo;
        QList<const char*> options;
    };
    driver.answers.secondLaserPort = true;
    driver.autoSelectLaser2 = true;
    for (const Case& c : {Case{"cbRedLightPort", {"lblRedLightBlanking", "cbRedLightBlanking", "sbRedLightDelay"}},
                          Case{"cbDoneMarkPort", {"lblDoneMarkDuration", "sbDoneMarkDuration"}},
                          Case{"cbChooseLaser2Port", {"cbEnableAnalogOut_Laser2"}}}) {
        SCOPED_TRACE(c.combo);
        openWith(u"KQWFiber"_s);
        auto* combo = child<QComboBox>(c.combo);
        combo->setCurrentIndex(4); // line 3
        for (const char* option : c.options)
            EXPECT_TRUE(enabled(option)) << option;
        combo->setCurrentIndex(0);
        for (const char* option : c.options)
            EXPECT_FALSE(enabled(option)) << option;
        combo->setCurrentIndex(combo->count() - 1); // line 15, or "Automatic"
        for (const char* option : c.options)
            EXPECT_TRUE(enabled(option)) << option;
        dialog.reset();
    }
    openWith(u"KQWFiber"_s, {{"RedLightPortBit", 3}, {"DoneMarkPortBit", 5}, {"ChooseLaser2PortBit", 2}});
    for (const char* option : {"sbRedLightDelay", "sbDoneMarkDuration", "cbEnableAnalogOut_Laser2"})
        EXPECT_TRUE(enabled(option)) << option << " with a stored port";
}

TEST_F(GalvoPortsPanelTest, AutomaticIsTheSecondSourcesEighteenthItem)
{
    driver.answers.secondLaserPort = true;
    driver.autoSelectLaser2 = true;
    openWith(u"JCZFiber"_s, {{"ChooseLaser2PortBit", 16}});
    auto* combo = child<QComboBox>("cbChooseLaser2Port");
    EXPECT_EQ(combo->count(), 18);
    EXPECT_EQ(combo->currentText(), u"Automatic"_s);
    dialog->hide();
    dialog->show(); // a later show loads nothing again
    EXPECT_EQ(combo->count(), 18);
    EXPECT_EQ(acceptAndReadBack().value("ChooseLaser2PortBit"_L1), QJsonValue(16));

    driver.autoSelectLaser2 = false;
    openWith(u"JCZFiber"_s, {{"ChooseLaser2PortBit", 16}});
    EXPECT_EQ(child<QComboBox>("cbChooseLaser2Port")->count(), 17);
    EXPECT_EQ(acceptAndReadBack().value("ChooseLaser2PortBit"_L1), QJsonValue(16)) << "kept without the item";
}

TEST_F(GalvoPortsPanelTest, APortNoItemStandsForIsKeptUntilTheUserPicksOne)
{
    struct Case {
        const char* key;
        const char* combo;
        int stored;
        int picked; // -2: none
        int written;
    };
    driver.answers.secondLaserPort = true;
    for (const Case& c : {Case{"RedLightPortBit", "cbRedLightPort", 20, -2, 20},
                          Case{"ReadyPortBit", "cbReadyPort", -7, -2, -7},
                          Case{"ChooseLaser2PortBit", "cbChooseLaser2Port", 20, -2, 20},
                          Case{"BusyPortBit", "cbBusyPort", 20, 4, 4}}) {
        SCOPED_TRACE(c.key);
        openWith(u"JCZFiber"_s, {{QLatin1StringView(c.key), c.stored}});
        EXPECT_EQ(child<QComboBox>(c.combo)->currentIndex(), -1) << "no item shown";
        if (c.picked > -2)
            choosePort(c.combo, c.picked);
        EXPECT_EQ(acceptAndReadBack().value(QLatin1StringView(c.key)), QJsonValue(c.written));
    }
}

TEST_F(GalvoPortsPanelTest, KqwRowsAreNeitherShownNorWrittenForOtherKinds)
{
    const QJsonObject kept{{"FocusLightPortBit", 7}, {"FocusLightBitHigh", false}, {"EnableDriveCurrentControls", true}};
    for (const char* kind : {"JCZFiber", "EZCad 3"}) {
        SCOPED_TRACE(kind);
        openWith(QString::fromLatin1(kind), kept);
        for (const char* name : {"lblFocusLight", "cbFocusLightPort", "pbFocusLightHiLo", "cbEnableDriveCurrentControls"})
            EXPECT_FALSE(shown(name)) << name;
        const QJsonObject saved = acceptAndReadBack();
        for (auto key = kept.begin(); key != kept.end(); ++key)
            EXPECT_EQ(saved.value(key.key()), key.value()) << key.key().toStdString() << " untouched";
    }
    openWith(u"KQWFiber"_s, kept);
    EXPECT_EQ(current("cbFocusLightPort"), u"7"_s);
    EXPECT_TRUE(child<QCheckBox>("cbEnableDriveCurrentControls")->isChecked());
    choosePort("cbFocusLightPort", 2);
    const QJsonObject saved = acceptAndReadBack();
    EXPECT_EQ(saved.value("FocusLightPortBit"_L1), QJsonValue(2));
    EXPECT_EQ(saved.value("EnableDriveCurrentControls"_L1), QJsonValue(true));
}

TEST_F(GalvoPortsPanelTest, ThePictureColoursTheLinesInUseByTheirLevel)
{
    driver.inputPorts = 0x0007; // an EZCad 3 board's lines 0 to 2
    driver.inputLevels = 0x0002;
    openWith(u"EZCad 3"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !child<QLabel>("lblPortsDebug")->pixmap().isNull(); }, 2000));
    EXPECT_EQ(child<QLabel>("lblPortsDebug")->pixmap().size(), QSize(224, 12));
    EXPECT_EQ(colours(0, 2), (QList<QColor>{red, green, red}));
    for (int line = 3; line < 16; ++line)
        EXPECT_EQ(cellColour(line), grey) << line;

    choosePort("cbBusyPort", 9);
    EXPECT_EQ(cellColour(9), red) << "in use at once";
    driver.inputLevels = 0x0202;
    ticks();
    EXPECT_EQ(cellColour(9), green) << "input 9 on";
    choosePort("cbBusyPort", -1);
    EXPECT_EQ(cellColour(9), grey);

    choosePort("cbDoorProtectPort", 15);
    driver.connected = false;
    ticks();
    EXPECT_EQ(colours(0, 2), (QList<QColor>{red, red, red})) << "disconnected: every line in use off";
    EXPECT_EQ(cellColour(15), red);
    EXPECT_EQ(cellColour(9), grey);
}

TEST_F(GalvoPortsPanelTest, OtherKindsColourEveryLine)
{
    driver.inputLevels = 0x8001;
    openWith(u"JCZFiber"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !child<QLabel>("lblPortsDebug")->pixmap().isNull(); }, 2000));
    ticks();
    EXPECT_EQ(cellColour(0), green);
    EXPECT_EQ(cellColour(15), green);
    for (int line = 1; line < 15; ++line)
        EXPECT_EQ(cellColour(line), red) << line;
}

TEST_F(GalvoPortsPanelTest, ScreenshotsOfTheTabForEachKind)
{
    struct Case {
        const char* kind;
        bool secondLaser;
    };
    for (const Case& c : {Case{"JCZFiber", true}, Case{"EZCad 3", false}, Case{"KQWFiber", true}}) {
        SCOPED_TRACE(c.kind);
        driver.answers.secondLaserPort = c.secondLaser;
        driver.inputPorts = std::string(c.kind) == "EZCad 3" ? 0x0007 : 0xFFFF;
        driver.inputLevels = 0x0005;
        driver.boardMotors = {};
        if (std::string(c.kind) == "EZCad 3")
            driver.boardMotors = {{1, true, 400, 0, 100, 800, 150, false}, {3, true, 1280, 0, 200, 6400, 300, false}};
        driver.motorPosition = 2500;
        openWith(QString::fromLatin1(c.kind), {{"EnableZ", true}, {"ZMotorIndex", 1}, {"BusyPortBit", 1},
                                               {"RedLightPortBit", 2}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !child<QLabel>("lblPortsDebug")->pixmap().isNull(); }, 2000));
        ticks();
        QString name = u"galvo-ports-and-laser-"_s + QString::fromLatin1(c.kind).remove(u' ').toLower();
        EXPECT_TRUE(saveScreenshot(*dialog, name));
        dialog.reset();
    }
}
