#include "testpatterns/MaterialTestGrid.h"

#include "cutsettings/CutSetting.h"
#include "geometry/XForm.h"
#include "shapes/GroupShape.h"
#include "shapes/RectShape.h"
#include "shapes/text/TextFont.h"
#include "shapes/text/TextShape.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <numbers>

namespace {

constexpr float borderMargin = 3.0f; // mm outside the grid and its texts

// Gaps between the cells and the largest text on each kind of machine.
struct GridSpacing {
    float gap;
    float textCap;
};

GridSpacing spacingFor(const MaterialTestMachine& machine)
{
    return machine.galvo ? GridSpacing{0.3f, 3.0f} : GridSpacing{1.5f, 10.0f};
}

enum class GridAlign { Start = 0, Middle = 1, End = 2 };

// A text of the grid, anchored at `at`, optionally turned and squeezed.
TextShape* gridText(const QString& text, const TextFont& font, float height, GridAlign alignH, GridAlign alignV,
                    float angle, const Point2& scale, const Point2& at)
{
    auto* shape = new TextShape;
    shape->font = font;
    shape->height = height;
    shape->alignH = int(alignH);
    shape->alignV = int(alignV);
    shape->SetText(text);
    XForm xf;
    xf.setRotation(angle);
    xf.scale(scale);
    xf.setTranslation(at);
    shape->SetTransform(xf);
    return shape;
}

// A parameter's name followed by its unit in parentheses, when it has one.
QString axisTitle(const MaterialTestInput& in, MaterialTestParam kind)
{
    const MaterialTestParamRange* range = paramRange(kind, in.machine.galvo);
    const QString suffix = range ? paramUnitSuffixes(in.units)[size_t(range->unit)] : QString();
    return suffix.isEmpty() ? paramName(kind) : paramName(kind) + QStringLiteral(" (") + suffix + QLatin1Char(')');
}

double energyKey(const CutSetting& setting)
{
    const SubLayer& p = setting.ConstParams();
    return double(p.numPasses) * double(p.maxPower) * (100.0 / double(p.speed)) * (0.1 / double(p.interval));
}

// Whether the settings text names a kind that neither axis varies.
bool listsSetting(const MaterialTestInput& in, MaterialTestParam kind)
{
    switch (kind) {
    case MaterialTestParam::Speed:
    case MaterialTestParam::Passes:
        return true;
    case MaterialTestParam::Power:
        return !in.machine.finePulseWidth;
    case MaterialTestParam::Interval:
        return in.material->HasFill();
    case MaterialTestParam::Frequency:
        return in.machine.supportsFrequency;
    case MaterialTestParam::QPulse:
        return in.machine.supportsPulseWidth;
    }
    return false;
}

} // namespace

MaterialTestGrid::MaterialTestGrid() = default;

MaterialTestGrid::~MaterialTestGrid()
{
    clearTestGrid();
}

void MaterialTestGrid::clearTestGrid()
{
    // The shapes point at the copies: they go first.
    grid.reset();
    cells.clear();
    copies.clear();
    sizeText.clear();
}

QList<Shape*> MaterialTestGrid::shapes() const
{
    return grid ? QList<Shape*>{grid.get()} : QList<Shape*>{};
}

CutSetting* MaterialTestGrid::copyOf(const CutSetting& source, int& layer)
{
    auto copy = std::make_unique<CutSetting>();
    copy->CopyFields(source, -1);
    copy->name = source.name;
    copy->LinkPath.clear(); // output as shown, never as a library entry
    copy->doOutput = source.doOutput;
    copy->layer->index = layer;
    copy->layer->kind = LayerRecord::ColourSlot;
    copy->priority = layer;
    ++layer;
    copies.push_back(std::move(copy));
    return copies.back().get();
}

double MaterialTestGrid::axisValue(const MaterialTestAxis& axis, int i)
{
    return axis.count >= 2 ? axis.min + (axis.max - axis.min) / double(axis.count - 1) * double(i) : axis.min;
}

QString MaterialTestGrid::labelText(const MaterialTestInput& in, const MaterialTestAxis& axis, double value)
{
    const MaterialTestParamRange* range = paramRange(axis.param, in.machine.galvo);
    int decimals = range ? range->decimals : 0;
    if (range && range->unit == ParamUnit::Distance && !in.units.isMetric())
        decimals += 2;
    if (decimals == 0 && std::abs(axis.min - axis.max) < 10.0)
        decimals = 1;
    return QLocale::system().toString(value, 'f', decimals);
}

QString MaterialTestGrid::settingsText(const MaterialTestInput& in)
{
    const ParamUnitSuffixes suffixes = paramUnitSuffixes(in.units);
    const int kinds = in.machine.galvo ? materialTestParamCount : materialTestParamCount - 1;
    const int breakAfter = in.machine.galvo ? 2 : 1;
    QString text;
    int listed = 0;
    for (int k = 0; k < kinds; ++k) {
        const auto kind = MaterialTestParam(k);
        if (kind == in.rows.param || kind == in.columns.param || !listsSetting(in, kind))
            continue;
        const MaterialTestParamRange* range = paramRange(kind, in.machine.galvo);
        text += paramName(kind) + QStringLiteral(": ") +
                QLocale::system().toString(paramValue(*in.material, kind, in.units), 'f', range->decimals);
        const QString& suffix = suffixes[size_t(range->unit)];
        if (!suffix.isEmpty())
            text += QLatin1Char(' ') + suffix;
        ++listed;
        text += listed == breakAfter ? QStringLiteral("\n") : QStringLiteral("  ");
    }
    return text.trimmed();
}

Rect2 MaterialTestGrid::buildTestGrid(const MaterialTestInput& in)
{
    clearTestGrid();
    if (!in.material || !in.text || !in.border)
        return Rect2();
    const GridSpacing spacing = spacingFor(in.machine);
    const float g = spacing.gap;
    const float w = in.columns.size;
    const float h = in.rows.size;
    const float t = std::min(std::min(w, h), spacing.textCap) * 0.75f;
    const float sx = in.mirrorX ? -1.0f : 1.0f;
    const float sy = in.mirrorY ? -1.0f : 1.0f;
    const float turn = -std::numbers::pi_v<float> / 2.0f * sx * sy;
    grid = std::make_unique<GroupShape>();
    int layer = 0;

    std::vector<std::pair<double, RectShape*>> keyed;
    for (int r = 0; r < in.rows.count; ++r) {
        for (int c = 0; c < in.columns.count; ++c) {
            auto* cell = new RectShape;
            cell->SetSize(Point2(w / 2.0f, h / 2.0f));
            cell->SetTransform(XForm(Point2(float(c) * (g + w) * sx, float(r) * (g + h) * sy)));
            CutSetting* setting = copyOf(*in.material, layer);
            setting->doOutput = true;
            applyParam(*setting, in.rows.param, axisValue(in.rows, r), in.units);
            applyParam(*setting, in.columns.param, axisValue(in.columns, c), in.units);
            cell->cutSetting = setting;
            cells.append(setting);
            keyed.emplace_back(energyKey(*setting), cell);
        }
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, cell] : keyed)
        grid->AddChild(cell, true);

    CutSetting* textSetting = copyOf(*in.text, layer);
    if (in.machine.galvo && textSetting->HasScan())
        textSetting->Params().floodFill = true;
    if (textSetting->doOutput) {
        const TextFont font = FontRegistry::instance().findFont(in.fontFamily);
        const auto label = [&](TextShape* text) {
            text->cutSetting = textSetting;
            grid->InsertChild(text, nullptr, true);
        };
        for (int c = 0; c < in.columns.count; ++c)
            label(gridText(labelText(in, in.columns, axisValue(in.columns, c)), font, t, GridAlign::End, GridAlign::Middle,
                           turn, Point2(1.0f, 0.75f), Point2(float(c) * (g + w) * sx, -h * 0.75f * sy)));
        for (int r = 0; r < in.rows.count; ++r)
            label(gridText(labelText(in, in.rows, axisValue(in.rows, r)), font, t, GridAlign::End, GridAlign::Middle, 0.0f,
                           Point2(0.75f, 1.0f), Point2(-w * 0.75f * sx, float(r) * (g + h) * sy)));
        const Rect2 b = grid->Bounds();
        const float middleX = (g + w) * float(in.columns.count - 1) * 0.5f * sx;
        const float middleY = (g + h) * float(in.rows.count - 1) * 0.5f * sy;
        label(gridText(axisTitle(in, in.columns.param), font, t, GridAlign::Middle, GridAlign::Start, 0.0f,
                       Point2(1.0f, 1.0f), Point2(middleX, in.mirrorY ? b.y + b.h + g : b.y - g)));
        label(gridText(axisTitle(in, in.rows.param), font, t, GridAlign::Middle, GridAlign::End, turn, Point2(1.0f, 1.0f),
                       Point2(in.mirrorX ? b.x + b.w + g : b.x - g, middleY)));
        const QString settings = settingsText(in);
        if (!settings.isEmpty())
            label(gridText(settings, font, t, GridAlign::Middle, GridAlign::End, 0.0f, Point2(0.8f, 1.0f),
                           Point2(middleX, in.mirrorY ? b.y - 1.5f * g : b.y + b.h + 1.5f * g)));
        const QString title = in.title.trimmed();
        if (!title.isEmpty()) {
            const Rect2 b2 = grid->Bounds();
            label(gridText(title, font, t, GridAlign::Middle, GridAlign::End, 0.0f, Point2(0.8f, 1.0f),
                           Point2(middleX, in.mirrorY ? b2.y - 2.5f * g : b2.y + b2.h + 2.5f * g)));
        }
    }

    CutSetting* borderSetting = copyOf(*in.border, layer);
    Rect2 extent = grid->Bounds();
    if (borderSetting->doOutput) {
        extent.inflate(borderMargin);
        auto* border = new RectShape;
        border->SetSize(Point2(extent.w / 2.0f, extent.h / 2.0f));
        border->SetTransform(XForm(Point2(extent.x + extent.w / 2.0f, extent.y + extent.h / 2.0f)));
        border->cutSetting = borderSetting;
        grid->AddChild(border, true);
    }
    grid->Translate(Point2(in.columns.centre - (extent.x + extent.w / 2.0f),
                           in.rows.centre - (extent.y + extent.h / 2.0f)));
    const Rect2 bounds = grid->Bounds();
    const int decimals = in.units.isMetric() ? 1 : 3;
    const QLocale locale = QLocale::system();
    sizeText = QCoreApplication::translate("MaterialTest", "Output Size:") + QLatin1Char(' ') +
               locale.toString(double(bounds.w * in.units.distanceFactor), 'f', decimals) + QStringLiteral(" x ") +
               locale.toString(double(bounds.h * in.units.distanceFactor), 'f', decimals) + QLatin1Char(' ') +
               in.units.unitAbbrev;
    return bounds;
}
