// The material test grid on its own: the values each cell burns at, the
// labels and texts, the order of the cells and where everything goes.
#include "FakeDspDriver.h"
#include "GlobalStateFixture.h"

#include "testpatterns/MaterialTestGrid.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "shapes/GroupShape.h"
#include "shapes/RectShape.h"
#include "shapes/text/TextShape.h"

#include <gtest/gtest.h>

namespace {

// A driver that answers the machine questions as set and records which it was asked.
class GalvoAnswers : public FakeDspDriver
{
public:
    GalvoAnswers() : FakeDspDriver(QStringLiteral("Galvo answers")) {}
    bool galvo = true;
    bool finePulse = false;
    QStringList asked;

    bool IsGalvo() override { return note("IsGalvo"), galvo; }
    bool FinePulseWidth() override { return note("FinePulseWidth"), finePulse; }
    bool SupportsFrequency(float) override { return note("SupportsFrequency"), true; }
    bool SupportsPulseWidth() override { return note("SupportsPulseWidth"), true; }

private:
    void note(const char* question) { asked.append(QLatin1String(question)); }
};

QList<TextShape*> textsIn(const MaterialTestGrid& grid)
{
    QList<TextShape*> texts;
    for (Shape* shape : grid.group()->FlattenChildren())
        if (auto* text = dynamic_cast<TextShape*>(shape))
            texts.append(text);
    return texts;
}

QList<RectShape*> rectsIn(const MaterialTestGrid& grid)
{
    QList<RectShape*> rects;
    for (Shape* shape : grid.group()->FlattenChildren())
        if (auto* rect = dynamic_cast<RectShape*>(shape))
            rects.append(rect);
    return rects;
}

// The texts whose anchor (before the grid is centred) is at that x or y.
QStringList textsAt(const MaterialTestGrid& grid, bool atX, float where)
{
    QStringList found;
    for (TextShape* text : textsIn(grid)) {
        const float at = atX ? text->transform.dx : text->transform.dy;
        if (std::fabs(at - where) < 1e-4f)
            found.append(text->text);
    }
    return found;
}

TextShape* textNamed(const MaterialTestGrid& grid, const QString& startsWith)
{
    for (TextShape* text : textsIn(grid))
        if (text->text.startsWith(startsWith))
            return text;
    return nullptr;
}

} // namespace

class MaterialTestGridBuild : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        material.Params().type = CutType_Cut;
        material.Params().speed = 80.0f;
        material.Params().maxPower = 40.0f;
        border.Params().type = CutType_Cut;
        in.material = &material;
        in.text = &text;
        in.border = &border;
        in.rows = axis(3, MaterialTestParam::Speed, 10.0, 30.0);
        in.columns = axis(3, MaterialTestParam::Power, 10.0, 100.0);
        in.units.setMode(0);
    }

    static MaterialTestAxis axis(int count, MaterialTestParam param, double min, double max, float size = 5.0f)
    {
        MaterialTestAxis a;
        a.count = count;
        a.param = param;
        a.min = min;
        a.max = max;
        a.size = size;
        return a;
    }

    CutSetting material;
    CutSetting text;
    CutSetting border;
    MaterialTestInput in;
    MaterialTestGrid grid;
};

TEST_F(MaterialTestGridBuild, EveryCellBurnsItsRowsAndItsColumnsValue)
{
    in.rows.count = 4;
    in.columns.count = 5;
    grid.buildTestGrid(in);
    const QList<CutSetting*>& cells = grid.cellSettings();
    ASSERT_EQ(cells.size(), 20);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 5; ++c) {
            const SubLayer& p = cells[r * 5 + c]->ConstParams();
            EXPECT_FLOAT_EQ(p.speed, 10.0f + 20.0f / 3.0f * float(r)) << r << "," << c;
            for (float power : {p.minPower, p.maxPower, p.minPower2, p.maxPower2})
                EXPECT_FLOAT_EQ(power, 10.0f + 90.0f / 4.0f * float(c)) << r << "," << c;
            EXPECT_TRUE(cells[r * 5 + c]->doOutput);
        }
    }
    QList<int> priorities;
    for (const auto& setting : grid.settings())
        priorities.append(setting->priority);
    for (int i = 0; i < priorities.size(); ++i)
        EXPECT_EQ(priorities[i], i) << "each copy has a layer and a place in the output order of its own";
}

TEST_F(MaterialTestGridBuild, OneRowOrOneColumnTakesTheAxisMinimum)
{
    struct Case {
        const char* name;
        int rows;
        int columns;
        QString label; // speed 10 to 30: no decimals; power: the table's one
    };
    for (const Case& c : {Case{"one row", 1, 4, "10"}, Case{"one column", 4, 1, "10.0"}}) {
        in.rows.count = c.rows;
        in.columns.count = c.columns;
        grid.buildTestGrid(in);
        const bool oneRow = c.rows == 1;
        for (CutSetting* cell : grid.cellSettings()) {
            if (oneRow)
                EXPECT_FLOAT_EQ(cell->ConstParams().speed, 10.0f) << c.name;
            else
                EXPECT_FLOAT_EQ(cell->ConstParams().maxPower, 10.0f) << c.name;
        }
        // Row labels stand left of the cells at -0.75 w, column labels below at -0.75 h.
        const QStringList labels = oneRow ? textsAt(grid, true, -in.columns.size * 0.75f)
                                          : textsAt(grid, false, -in.rows.size * 0.75f);
        EXPECT_EQ(labels, QStringList{c.label}) << c.name;
    }
}

TEST_F(MaterialTestGridBuild, LabelDecimalsFollowTheTableTheRangeAndTheUnits)
{
    struct Case {
        const char* name;
        MaterialTestParam param;
        double min;
        double max;
        int unitMode;
        QStringList rowLabels; // first row first
    };
    const Case cases[] = {
        {"speed 10 to 15: one decimal", MaterialTestParam::Speed, 10.0, 15.0, 0, {"10.0", "12.5", "15.0"}},
        {"speed 10 to 20: none", MaterialTestParam::Speed, 10.0, 20.0, 0, {"10", "15", "20"}},
        {"passes 1 to 3: one decimal", MaterialTestParam::Passes, 1.0, 3.0, 0, {"1.0", "2.0", "3.0"}},
        {"interval in mm: the table's three", MaterialTestParam::Interval, 0.05, 0.15, 0, {"0.050", "0.100", "0.150"}},
        {"interval in inches: two more", MaterialTestParam::Interval, 0.002, 0.006, 2,
         {"0.00200", "0.00400", "0.00600"}},
    };
    for (const Case& c : cases) {
        in.units.setMode(c.unitMode);
        in.rows = axis(3, c.param, c.min, c.max);
        grid.buildTestGrid(in);
        QStringList labels = textsAt(grid, true, -in.columns.size * 0.75f);
        std::reverse(labels.begin(), labels.end()); // inserted at the front, the last first
        EXPECT_EQ(labels, c.rowLabels) << c.name;
    }
}

TEST_F(MaterialTestGridBuild, SettingsTextListsWhatNeitherAxisVaries)
{
    material.Params().type = CutType_Scan;
    material.Params().interval = 0.1f;
    material.Params().numPasses = 2;
    struct Case {
        const char* name;
        int unitMode;
        QString expected;
    };
    const Case cases[] = {
        {"mm", 0, "Interval: 0.100 mm\nPasses: 2"},
        {"inches keep the table's decimals", 2, "Interval: 0.004 in\nPasses: 2"},
    };
    for (const Case& c : cases) {
        in.units.setMode(c.unitMode);
        EXPECT_EQ(MaterialTestGrid::settingsText(in), c.expected) << c.name;
    }
    in.units.setMode(0);
    in.rows.param = MaterialTestParam::Passes;
    EXPECT_EQ(MaterialTestGrid::settingsText(in), "Speed: 80 mm/s\nInterval: 0.100 mm")
        << "gantry: a line break after the first entry";
    material.Params().type = CutType_Cut;
    EXPECT_EQ(MaterialTestGrid::settingsText(in), "Speed: 80 mm/s") << "a line setting has no interval";
}

TEST_F(MaterialTestGridBuild, EqualEnergyKeysKeepCreationOrder)
{
    // Power falls down the rows; the columns vary nothing that changes the key (one pass each).
    in.rows = axis(2, MaterialTestParam::Power, 20.0, 10.0);
    in.columns = axis(3, MaterialTestParam::Passes, 1.0, 1.0);
    grid.buildTestGrid(in);
    const QList<CutSetting*>& created = grid.cellSettings();
    QList<CutSetting*> order;
    for (RectShape* rect : rectsIn(grid))
        if (rect->cutSetting != grid.settings().back().get()) // not the border
            order.append(static_cast<CutSetting*>(rect->cutSetting));
    const QList<CutSetting*> expected{created[3], created[4], created[5], created[0], created[1], created[2]};
    EXPECT_EQ(order, expected) << "the lower power row first, each row left to right";
}

TEST_F(MaterialTestGridBuild, WithoutTextOnlyCellsAndBorderThreeMillimetresOut)
{
    text.doOutput = false;
    for (const bool withBorder : {true, false}) {
        border.doOutput = withBorder;
        const Rect2 bounds = grid.buildTestGrid(in);
        EXPECT_TRUE(textsIn(grid).isEmpty());
        EXPECT_EQ(rectsIn(grid).size(), 9 + (withBorder ? 1 : 0));
        const float cells = 3.0f * 5.0f + 2.0f * 1.5f;
        const float margin = withBorder ? 6.0f : 0.0f;
        EXPECT_NEAR(bounds.w, cells + margin, 1e-3f) << "border " << withBorder;
        EXPECT_NEAR(bounds.h, cells + margin, 1e-3f) << "border " << withBorder;
        EXPECT_NEAR(bounds.x + bounds.w / 2.0f, in.columns.centre, 1e-3f) << "centred on the two centres";
        EXPECT_NEAR(bounds.y + bounds.h / 2.0f, in.rows.centre, 1e-3f);
        EXPECT_EQ(grid.outputSizeText(), QStringLiteral("Output Size: %1 x %1 mm").arg(double(cells + margin), 0, 'f', 1));
    }
}

TEST_F(MaterialTestGridBuild, MirroredYPutsTheTitlesOnTheOtherSide)
{
    in.title = QStringLiteral("  Birch 3 mm  ");
    for (const bool mirrored : {false, true}) {
        in.mirrorY = mirrored;
        grid.buildTestGrid(in);
        float cellsLow = 1e9f;
        float cellsHigh = -1e9f;
        for (RectShape* rect : rectsIn(grid)) {
            if (rect->cutSetting == grid.settings().back().get())
                continue;
            cellsLow = std::min(cellsLow, rect->transform.dy - 2.5f);
            cellsHigh = std::max(cellsHigh, rect->transform.dy + 2.5f);
        }
        const TextShape* xTitle = textNamed(grid, "Power (%)");
        const TextShape* settings = textNamed(grid, "Passes:");
        const TextShape* title = textNamed(grid, "Birch 3 mm");
        ASSERT_TRUE(xTitle && settings && title) << "mirrored " << mirrored;
        EXPECT_EQ(title->text, "Birch 3 mm") << "trimmed";
        if (mirrored) {
            EXPECT_GT(xTitle->transform.dy, cellsHigh);
            EXPECT_LT(settings->transform.dy, cellsLow);
            EXPECT_LT(title->transform.dy, settings->transform.dy);
        } else {
            EXPECT_LT(xTitle->transform.dy, cellsLow);
            EXPECT_GT(settings->transform.dy, cellsHigh);
            EXPECT_GT(title->transform.dy, settings->transform.dy);
        }
    }
}

TEST_F(MaterialTestGridBuild, GalvoAndGantrySpacing)
{
    GalvoAnswers answers;
    struct Case {
        const char* name;
        bool galvo;
        float gap;
        float largestText;
    };
    for (const Case& c : {Case{"galvo", true, 0.3f, 2.25f}, Case{"gantry", false, 1.5f, 7.5f}}) {
        answers.galvo = c.galvo;
        in.machine = MaterialTestMachine::of(&answers);
        in.columns.size = 20.0f;
        // Q-pulse exists on galvo machines only.
        in.rows = c.galvo ? axis(3, MaterialTestParam::QPulse, 50.0, 400.0, 20.0f)
                          : axis(3, MaterialTestParam::Speed, 10.0, 30.0, 20.0f);
        grid.buildTestGrid(in);
        const QList<RectShape*> rects = rectsIn(grid);
        QList<float> xs;
        for (RectShape* rect : rects)
            if (std::fabs(rect->transform.dy) < 1e-4f)
                xs.append(rect->transform.dx);
        std::sort(xs.begin(), xs.end());
        ASSERT_EQ(xs.size(), 3) << c.name;
        EXPECT_NEAR(xs[1] - xs[0], 20.0f + c.gap, 1e-4f) << c.name;
        for (TextShape* text : textsIn(grid))
            EXPECT_FLOAT_EQ(text->height, c.largestText) << c.name << ": " << text->text.toStdString();
    }
    EXPECT_TRUE(answers.asked.contains("IsGalvo"));
}

TEST_F(MaterialTestGridBuild, FinePulseGalvoLeavesPowerOutOfTheSettingsText)
{
    GalvoAnswers answers;
    in.rows.param = MaterialTestParam::Frequency;
    in.columns.param = MaterialTestParam::QPulse;
    for (const bool fine : {false, true}) {
        answers.finePulse = fine;
        in.machine = MaterialTestMachine::of(&answers);
        const QString settings = MaterialTestGrid::settingsText(in);
        EXPECT_EQ(settings.contains("Power:"), !fine) << settings.toStdString();
        EXPECT_TRUE(settings.contains("Speed:")) << settings.toStdString();
    }
    EXPECT_TRUE(answers.asked.contains("FinePulseWidth"));
}
