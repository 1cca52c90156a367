// The focus and interval tests through the window's job road to the fake
// GRBL controller, the streamed program read by LinuxCNC's interpreter.
#include "app/job/JobWindowFixture.h"

#include "Rs274Interpreter.h"

#include "testpatterns/FocusTest.h"
#include "testpatterns/IntervalTest.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <map>

namespace {

constexpr float bedWidth = 400.0f;
constexpr float bedHeight = 300.0f;

// The heights of the horizontal burns that start inside square i, lowest first, once each.
QList<float> burntRows(const QList<rs274::BurningMove>& burns, const IntervalTestInput& in, int i)
{
    const Point2 c = IntervalTestPattern::squareCentre(in, i);
    const float half = in.size / 2.0f + 1e-3f;
    QList<float> rows;
    for (const rs274::BurningMove& m : burns)
        if (std::fabs(m.from.y - m.to.y) < 1e-4f && std::fabs(m.from.y - c.y) <= half &&
            std::fabs(m.from.x - c.x) <= half)
            rows.append(m.from.y);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end(), [](float a, float b) { return std::fabs(a - b) < 1e-4f; }),
               rows.end());
    return rows;
}

} // namespace

class TestPatternJob : public JobWindowFixture
{
protected:
    void SetUp() override
    {
        JobWindowFixture::SetUp();
        if (!rs274::available())
            GTEST_SKIP() << "rs274 is not unpacked (scripts/fetch-rs274)";
    }

    TestPatternRoad road() { return {&window->jobPanel->road(), &window->jobPanel->frame()}; }

    // The program the controller got, once it stopped arriving and the driver is idle.
    QList<QByteArray> streamedJob()
    {
        qsizetype seen = -1;
        for (int rounds = 0; rounds < 100 && commands().size() != seen; ++rounds) {
            seen = commands().size();
            QTest::qWait(300);
        }
        waitUntil([&] { return driver->IsIdle(); }, 5000);
        return commands();
    }

    QStringList canonOf(const QList<QByteArray>& lines)
    {
        QString failure;
        const QStringList canon = rs274::interpret(lines.join('\n') + '\n', failure);
        EXPECT_FALSE(canon.isEmpty()) << failure.toStdString() << "\n" << joinedLines(lines);
        return canon;
    }

    static void expectDarkRapids(const QStringList& canon)
    {
        EXPECT_TRUE(rs274::spindleTraverses(canon).isEmpty()) << "the beam is off on every rapid";
        EXPECT_TRUE(rs274::litTraverses(canon).isEmpty());
    }
};

TEST_F(TestPatternJob, FocusTestBurnsOneLinePerHeightInTheDriversZSign)
{
    for (const bool negativeZ : {false, true}) {
        record.Settings.insert("EnableZ", true);
        record.Settings.insert("NegativeZ", negativeZ);
        record.Settings.insert("FocusTest_StartZ", 0.0);
        record.Settings.insert("FocusTest_EndZ", 10.0);
        record.Settings.insert("FocusTest_Steps", 20);
        record.Settings.insert("FocusTest_Speed", 50.0);
        record.Settings.insert("FocusTest_MaxPower", 20.0);
        if (!driver)
            connectGrbl();
        driver->ApplySettings(&record);
        fake.clearRecord();
        FocusTest dialog(road(), driver.get(), &record, window.get());
        dialog.show();
        ASSERT_TRUE(dialog.isVisible()) << "the Z axis is on, so the dialog stays";
        form().cbCutSelected->setChecked(true);
        QTest::mouseClick(dialog.findChild<QPushButton*>("pbStart"), Qt::LeftButton);
        EXPECT_TRUE(form().cbCutSelected->isChecked()) << "the box comes back after the run";

        const QStringList canon = canonOf(streamedJob());
        expectDarkRapids(canon);
        const float sign = negativeZ ? -1.0f : 1.0f;
        // The lines: 20 mm burns straight up or down; the rest are the labels' strokes.
        std::map<int, rs274::Move> lines; // by x in hundredths of a millimetre
        int labelMoves = 0;
        for (const rs274::Move& m : rs274::moves(canon)) {
            if (!m.burns)
                continue;
            if (std::fabs(m.from.x - m.to.x) < 1e-3f && std::fabs(std::fabs(m.to.y - m.from.y) - 20.0f) < 1e-3f) {
                lines[int(std::lround(m.from.x * 100.0f))] = m;
                EXPECT_NEAR(std::min(m.from.y, m.to.y), bedHeight / 2.0f - 10.0f, 1e-3f);
                EXPECT_NEAR(m.feedRate, 50.0f * 60.0f, 0.5f) << "50 mm/s";
            } else {
                ++labelMoves;
            }
        }
        ASSERT_EQ(lines.size(), 21u) << "negative Z " << negativeZ;
        int i = 0;
        for (const auto& [hundredths, move] : lines) {
            EXPECT_NEAR(move.from.x, bedWidth / 2.0f - 30.0f + 3.0f * float(i), 1e-3f) << i;
            EXPECT_NEAR(move.z, sign * 0.5f * float(i), 1e-3f) << "line " << i << ", negative Z " << negativeZ;
            ++i;
        }
        EXPECT_GT(labelMoves, 21) << "every line has its label";
    }
}

TEST_F(TestPatternJob, HighPowerLabelsBurnPerforated)
{
    record.Settings.insert("EnableZ", true);
    record.Settings.insert("FocusTest_Steps", 10);
    record.Settings.insert("FocusTest_HPLaser", true);
    connectGrbl();
    FocusTest dialog(road(), driver.get(), &record, window.get());
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>("pbStart"), Qt::LeftButton);
    const QStringList canon = canonOf(streamedJob());
    expectDarkRapids(canon);
    int lines = 0;
    int labelBurns = 0;
    for (const rs274::Move& m : rs274::moves(canon)) {
        if (!m.burns)
            continue;
        const float length = std::hypot(m.to.x - m.from.x, m.to.y - m.from.y);
        // With the cut optimisation off the plan keeps the shapes' order (line, label, line, ...);
        // the labels' priorities after all lines are checked on the generator.
        if (std::fabs(length - 20.0f) < 1e-3f) {
            ++lines;
        } else {
            EXPECT_LE(length, 0.1f + 2e-3f) << "a perforated label burns 0.1 mm at a time";
            ++labelBurns;
        }
    }
    EXPECT_EQ(lines, 11);
    EXPECT_GT(labelBurns, 11);
}

TEST_F(TestPatternJob, IntervalTestFillsEachSquareAtItsInterval)
{
    record.Settings.insert("IntervalTest_Steps", 12);
    record.Settings.insert("IntervalTest_MinInterval", 0.07);
    record.Settings.insert("IntervalTest_MaxInterval", 0.15);
    record.Settings.insert("IntervalTest_Speed", 70.0);
    record.Settings.insert("IntervalTest_Size", 5.0);
    connectGrbl();
    IntervalTest dialog(road(), &record, window.get());
    dialog.show();
    form().cbCutSelected->setChecked(false);
    QTest::mouseClick(dialog.findChild<QPushButton*>("pbStart"), Qt::LeftButton);
    const QStringList canon = canonOf(streamedJob());
    expectDarkRapids(canon);
    const IntervalTestInput in = dialog.input();
    ASSERT_EQ(in.steps, 12);
    const QList<rs274::BurningMove> burns = rs274::burningMoves(canon);
    ASSERT_FALSE(burns.isEmpty());
    for (const rs274::BurningMove& m : burns)
        EXPECT_NEAR(m.feed, 70.0f * 60.0f, 0.5f) << "70 mm/s";
    for (int i = 0; i < 12; ++i) {
        const QList<float> rows = burntRows(burns, in, i);
        ASSERT_GE(rows.size(), 10) << "square " << i;
        const float interval = 0.07f + float(i) * (0.15f - 0.07f) / 11.0f;
        for (qsizetype k = 1; k < rows.size(); ++k)
            EXPECT_NEAR(rows[k] - rows[k - 1], interval, 0.001f) << "square " << i << ", row " << k;
    }
}

TEST_F(TestPatternJob, DitheredSquaresEngraveImageLinesAtTheirInterval)
{
    record.Settings.insert("IntervalTest_Steps", 5);
    record.Settings.insert("IntervalTest_MinInterval", 0.1);
    record.Settings.insert("IntervalTest_MaxInterval", 0.2);
    record.Settings.insert("IntervalTest_Size", 4.0);
    connectGrbl();
    IntervalTest dialog(road(), &record, window.get());
    dialog.show();
    dialog.findChild<QRadioButton*>("rbDither")->setChecked(true);
    form().cbCutSelected->setChecked(true);
    QTest::mouseClick(dialog.findChild<QPushButton*>("pbStart"), Qt::LeftButton);
    EXPECT_TRUE(form().cbCutSelected->isChecked()) << "the interval test leaves the box alone";
    const QStringList canon = canonOf(streamedJob());
    expectDarkRapids(canon);
    const IntervalTestInput in = dialog.input();
    const QList<rs274::BurningMove> burns = rs274::burningMoves(canon);
    for (int i = 0; i < 5; ++i) {
        const QList<float> rows = burntRows(burns, in, i);
        ASSERT_GE(rows.size(), 5) << "square " << i;
        const float interval = 0.1f + float(i) * 0.1f / 4.0f;
        // The ramp is black at its left edge, so every image line burns there.
        for (qsizetype k = 1; k < rows.size(); ++k)
            EXPECT_NEAR(rows[k] - rows[k - 1], interval, 0.001f) << "square " << i << ", row " << k;
    }
}
