// The focus, interval and material tests through the window's job road to
// the fake GRBL controller, the streamed program read by LinuxCNC's
// interpreter.
#include "app/job/JobWindowFixture.h"
#include "app/messages/ModalDialogDriver.h"

#include "DocumentSnapshot.h"
#include "Rs274Interpreter.h"

#include "testpatterns/FocusTest.h"
#include "testpatterns/IntervalTest.h"
#include "testpatterns/MaterialTest.h"
#include "testpatterns/TestPatternJob.h"

#include "canvas/PreviewDialog.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "prefs/Preferences.h"
#include "shapes/GroupShape.h"
#include "widgets/FileDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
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

// A template of constant power at that speed.
void setUp(CutSetting& setting, int type, float speed, float power)
{
    SubLayer& p = setting.Params();
    p.type = type;
    p.speed = speed;
    p.minPower = p.maxPower = power;
}

bool inside(const Point2& p, const Rect2& r)
{
    constexpr float slack = 1e-3f;
    return p.x >= r.x - slack && p.x <= r.x + r.w + slack && p.y >= r.y - slack && p.y <= r.y + r.h + slack;
}

Point2 midpoint(const rs274::BurningMove& m)
{
    return Point2((m.from.x + m.to.x) / 2.0f, (m.from.y + m.to.y) / 2.0f);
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

    TestPatternRoad road() { return {&windowParts(*window).jobPanel()->road(), &windowParts(*window).jobPanel()->frame()}; }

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

// A test job is planned without the cut optimisation while the user's stays
// on: the same two squares, the far one given first, burn nearest first as
// the user's job and in their given order as a test job.
TEST_F(TestPatternJob, ATestJobRunsUnoptimisedAndTheUsersOptimisationStaysOn)
{
    connectGrbl();
    PathShape* far = addSquare(300.0f, 200.0f, 10.0f);
    PathShape* near = addSquare(10.0f, 10.0f, 10.0f);
    const Rect2 bounds(10.0f, 10.0f, 300.0f, 200.0f);
    Preferences* prefs = globalPreferences();
    ASSERT_NE(prefs, nullptr);
    ASSERT_TRUE(prefs->Optimize_OptimizeCuts && prefs->Optimize_ReduceTravel);
    const auto firstBurnX = [&] {
        const QList<rs274::BurningMove> burns = rs274::burningMoves(canonOf(streamedJob()));
        return burns.isEmpty() ? -1.0f : burns.first().from.x;
    };
    JobRoad& jobs = *road().road;
    ASSERT_TRUE(jobs.runJob(JobRoad::Run, nullptr, QString()));
    EXPECT_LT(firstBurnX(), 100.0f) << "the user's job is optimised: the near square first";

    std::optional<bool> during;
    ModalDialogDriver steps({ModalDialogDriver::on<PreviewDialog>("Close the preview", [&](PreviewDialog& preview) {
        during = prefs->Optimize_OptimizeCuts;
        preview.reject();
    })});
    runTestJob(jobs, {far, near}, bounds, JobType::Preview, CutSelectedBox::Cleared);
    EXPECT_TRUE(steps.finished()) << steps.pending().toStdString();
    EXPECT_EQ(during, std::optional<bool>(true)) << "the preference is not switched for the test job's time";

    fake.clearRecord();
    ASSERT_TRUE(runTestJob(jobs, {far, near}, bounds, JobType::Run, CutSelectedBox::Cleared));
    EXPECT_GT(firstBurnX(), 250.0f) << "the test job keeps the given order: the far square first";
    EXPECT_TRUE(prefs->Optimize_OptimizeCuts);
    EXPECT_TRUE(prefs->Optimize_ReduceTravel);
}

class MaterialTestJob : public TestPatternJob
{
protected:
    void SetUp() override
    {
        TestPatternJob::SetUp();
        if (IsSkipped())
            return;
        setUp(material, CutType_Cut, 100.0f, 20.0f);
        setUp(text, CutType_Cut, textSpeed, textPower);
        setUp(border, CutType_Cut, borderSpeed, borderPower);
    }

    void TearDown() override
    {
        setFileDialogRunner({});
        TestPatternJob::TearDown();
    }

    // Rows: Speed 10 to 30 mm/s; columns: Power 10 to 100 %; 3 x 3 cells of 5 mm.
    void setUpGrid(MaterialTest& dialog)
    {
        dialog.findChild<QComboBox*>("cbYParam")->setCurrentIndex(dialog.findChild<QComboBox*>("cbYParam")->findData(0));
        dialog.findChild<QComboBox*>("cbXParam")->setCurrentIndex(dialog.findChild<QComboBox*>("cbXParam")->findData(1));
        dialog.findChild<QSpinBox*>("sbYCount")->setValue(3);
        dialog.findChild<QSpinBox*>("sbXCount")->setValue(3);
        dialog.findChild<QDoubleSpinBox*>("sbYMin")->setValue(10.0);
        dialog.findChild<QDoubleSpinBox*>("sbYMax")->setValue(30.0);
        dialog.findChild<QDoubleSpinBox*>("sbXMin")->setValue(10.0);
        dialog.findChild<QDoubleSpinBox*>("sbXMax")->setValue(100.0);
    }

    static constexpr float textSpeed = 40.0f;
    static constexpr float textPower = 30.0f;
    static constexpr float borderSpeed = 25.0f;
    static constexpr float borderPower = 60.0f;
    static constexpr float sPerPercent = 10.0f; // GRBL's S range 0 to 1000

    CutSetting material;
    CutSetting text;
    CutSetting border;
};

TEST_F(MaterialTestJob, EachCellBurnsAtItsSpeedAndPowerAndTheProjectStaysAsItWas)
{
    connectGrbl();
    addSquare(20.0f, 20.0f, 40.0f);
    const DocumentSnapshot before = DocumentSnapshot::take(*currentDocument(), nullptr);
    Preferences* prefs = globalPreferences();
    ASSERT_NE(prefs, nullptr);
    prefs->SimpleMode = true;
    prefs->Optimize_OptimizeCuts = true;
    prefs->ShowLaserPosition = true;
    form().cbCutSelected->setChecked(true);

    MaterialTest dialog(road(), driver.get(), &record, {&material, &text, &border}, window.get(), path("presets.qvmt"));
    dialog.show();
    setUpGrid(dialog);
    // The title is drawn, never sent: a title that reads like commands stays outlines.
    const QString title = QStringLiteral("Oak $H M3 S1000 ; G0 X0");
    QTest::keyClicks(dialog.findChild<QLineEdit*>("leTitle"), title);
    fake.clearRecord();
    QTest::mouseClick(dialog.findChild<QPushButton*>("pbStart"), Qt::LeftButton);
    const QList<QByteArray> streamed = streamedJob();
    for (const QByteArray& line : streamed)
        EXPECT_FALSE(line.contains("$H") || line.contains("Oak") || line.contains("S1000 ;")) << line.constData();

    const QStringList canon = canonOf(streamed);
    ASSERT_FALSE(canon.isEmpty());
    expectDarkRapids(canon);

    // Where the cells lie: their place in the group, moved with it.
    const GroupShape* group = dialog.grid().group();
    ASSERT_NE(group, nullptr);
    const QList<CutSetting*>& cells = dialog.grid().cellSettings();
    ASSERT_EQ(cells.size(), 9);
    QList<Rect2> cellRects(9);
    for (Shape* shape : group->FlattenChildren()) {
        const qsizetype i = cells.indexOf(static_cast<CutSetting*>(shape->cutSetting));
        if (i < 0)
            continue;
        const Point2 centre = shape->GetWorldTransform().map(Point2(0.0f, 0.0f));
        cellRects[i] = Rect2(centre.x - 2.5f, centre.y - 2.5f, 5.0f, 5.0f);
    }
    const Rect2 borderRect = const_cast<GroupShape*>(group)->Bounds(); // the border is the outermost shape
    QList<int> burnsPerCell(9, 0);
    int labelBurns = 0;
    int borderBurns = 0;
    for (const rs274::BurningMove& m : rs274::burningMoves(canon)) {
        if (std::fabs(m.feed - textSpeed * 60.0f) < 0.5f) {
            EXPECT_NEAR(m.power, textPower * sPerPercent, 0.5f) << "a label";
            ++labelBurns;
            continue;
        }
        if (std::fabs(m.feed - borderSpeed * 60.0f) < 0.5f) {
            EXPECT_NEAR(m.power, borderPower * sPerPercent, 0.5f) << "the border";
            EXPECT_TRUE(inside(m.from, borderRect) && inside(m.to, borderRect));
            ++borderBurns;
            continue;
        }
        int cell = -1;
        for (int i = 0; i < 9; ++i)
            if (inside(m.from, cellRects[i]) && inside(m.to, cellRects[i]) && inside(midpoint(m), cellRects[i]))
                cell = i;
        ASSERT_GE(cell, 0) << "a burn at feed " << m.feed << " outside every cell, from " << m.from.x << ","
                           << m.from.y;
        const int row = cell / 3;
        const int column = cell % 3;
        EXPECT_NEAR(m.feed, (10.0f + 10.0f * float(row)) * 60.0f, 0.5f) << "cell " << row << "," << column;
        EXPECT_NEAR(m.power, (10.0f + 45.0f * float(column)) * sPerPercent, 0.5f) << "cell " << row << "," << column;
        ++burnsPerCell[cell];
    }
    for (int i = 0; i < 9; ++i)
        EXPECT_GE(burnsPerCell[i], 4) << "cell " << i << " burns its four sides";
    EXPECT_GT(labelBurns, 9) << "the labels and titles burn";
    EXPECT_GE(borderBurns, 4);

    EXPECT_EQ(DocumentSnapshot::take(*currentDocument(), nullptr), before) << "the project is untouched";
    EXPECT_TRUE(prefs->SimpleMode);
    EXPECT_TRUE(prefs->Optimize_OptimizeCuts);
    EXPECT_TRUE(prefs->ShowLaserPosition);
    EXPECT_TRUE(form().cbCutSelected->isChecked());

    // Save writes the same program to the chosen file.
    const QString saved = path("material-test.gc");
    setFileDialogRunner([&](const FileDialogRequest&) -> std::optional<FileDialogAnswer> {
        return FileDialogAnswer{{saved}, 0};
    });
    fake.clearRecord();
    QTest::mouseClick(dialog.findChild<QPushButton*>("pbSave"), Qt::LeftButton);
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList savedCanon = canonOf(file.readAll().split('\n'));
    ASSERT_FALSE(savedCanon.isEmpty());
    const auto burns = [](const QStringList& c) {
        QStringList out;
        for (const rs274::BurningMove& m : rs274::burningMoves(c))
            out.append(QStringLiteral("%1,%2>%3,%4 F%5 S%6")
                           .arg(m.from.x, 0, 'f', 3).arg(m.from.y, 0, 'f', 3).arg(m.to.x, 0, 'f', 3)
                           .arg(m.to.y, 0, 'f', 3).arg(m.feed, 0, 'f', 1).arg(m.power, 0, 'f', 1));
        return out;
    };
    EXPECT_EQ(burns(savedCanon), burns(canon));
    EXPECT_TRUE(commands().isEmpty()) << "a save sends nothing";
}
