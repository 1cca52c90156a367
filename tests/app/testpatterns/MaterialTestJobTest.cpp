// The material test through the window's job road to the fake GRBL
// controller, the streamed program read by LinuxCNC's interpreter.
#include "app/job/JobWindowFixture.h"

#include "DocumentSnapshot.h"
#include "Rs274Interpreter.h"

#include "testpatterns/MaterialTest.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "prefs/Preferences.h"
#include "shapes/GroupShape.h"
#include "widgets/FileDialog.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>

namespace {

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

class MaterialTestJob : public JobWindowFixture
{
protected:
    void SetUp() override
    {
        JobWindowFixture::SetUp();
        if (!rs274::available())
            GTEST_SKIP() << "rs274 is not unpacked (scripts/fetch-rs274)";
        setUp(material, CutType_Cut, 100.0f, 20.0f);
        setUp(text, CutType_Cut, textSpeed, textPower);
        setUp(border, CutType_Cut, borderSpeed, borderPower);
    }

    void TearDown() override
    {
        setFileDialogRunner({});
        JobWindowFixture::TearDown();
    }

    TestPatternRoad road() { return {&window->jobPanel->road(), &window->jobPanel->frame()}; }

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
    fake.clearRecord();
    QTest::mouseClick(dialog.findChild<QPushButton*>("pbStart"), Qt::LeftButton);
    const QList<QByteArray> streamed = streamedJob();

    QString failure;
    const QStringList canon = rs274::interpret(streamed.join('\n') + '\n', failure);
    ASSERT_FALSE(canon.isEmpty()) << failure.toStdString() << "\n" << joinedLines(streamed);
    EXPECT_TRUE(rs274::spindleTraverses(canon).isEmpty()) << "the beam is off on every rapid";
    EXPECT_TRUE(rs274::litTraverses(canon).isEmpty());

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
    const QStringList savedCanon = rs274::interpret(file.readAll(), failure);
    ASSERT_FALSE(savedCanon.isEmpty()) << failure.toStdString();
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
