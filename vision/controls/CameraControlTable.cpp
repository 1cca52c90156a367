#include "controls/CameraControlTable.h"

#include <QCoreApplication>

#include <cmath>
#include <optional>

namespace {

struct Row {
    int id;
    const char* name;
    const char* label;
    int hardwareMin;
    int hardwareMax;
    int hardwareDefault;
    CameraControlRange range;
};

constexpr auto plain = ControlDisplay::Plain;
constexpr auto hardware = ControlMapping::Hardware;

const QList<Row>& rows()
{
    static const QList<Row> table{
        {1, "exposure", QT_TRANSLATE_NOOP("CameraControls", "Exposure"), -13, -1, -7,
         {ControlDisplay::Labelled, hardware, 0, 0, 0, true, false}},
        {2, "focus", QT_TRANSLATE_NOOP("CameraControls", "Focus"), 0, 255, 0, {plain, hardware, 0, 0, 0, true, false}},
        {3, "zoom", QT_TRANSLATE_NOOP("CameraControls", "Zoom"), 100, 400, 100, {plain, hardware, 0, 0, 0, false, false}},
        {4, "whitebalance", QT_TRANSLATE_NOOP("CameraControls", "White Balance"), 2800, 6500, 4600,
         {plain, hardware, 0, 0, 0, true, false}},
        {5, "gain", QT_TRANSLATE_NOOP("CameraControls", "Gain"), 0, 255, 0, {plain, hardware, 0, 0, 0, false, false}},
        {6, "brightness", QT_TRANSLATE_NOOP("CameraControls", "Brightness"), 0, 255, 128,
         {plain, ControlMapping::AroundDefault, -100, 100, 0, false, false}},
        {7, "contrast", QT_TRANSLATE_NOOP("CameraControls", "Contrast"), 0, 255, 128,
         {plain, ControlMapping::AroundDefault, -100, 100, 0, false, false}},
        {8, "saturation", QT_TRANSLATE_NOOP("CameraControls", "Saturation"), 0, 255, 128,
         {plain, ControlMapping::AroundDefault, -100, 100, 0, false, false}},
        {9, "gamma", QT_TRANSLATE_NOOP("CameraControls", "Gamma"), 1, 500, 100,
         {ControlDisplay::Decimal, ControlMapping::Linear, 0.1, 5.0, 1.0, false, false}},
        {10, "hue", QT_TRANSLATE_NOOP("CameraControls", "Hue"), -180, 180, 0,
         {plain, ControlMapping::AroundDefault, -180, 180, 0, false, false}},
        {11, "sharpness", QT_TRANSLATE_NOOP("CameraControls", "Sharpness"), 0, 255, 0,
         {plain, ControlMapping::Linear, 0, 100, 0, false, false}},
        {12, "backlightcompensation", QT_TRANSLATE_NOOP("CameraControls", "Backlight"), 0, 1, 0,
         {plain, hardware, 0, 0, 0, false, false}},
        {13, "powerlinefrequency", QT_TRANSLATE_NOOP("CameraControls", "Anti-Flicker"), 0, 2, 0,
         {ControlDisplay::Labelled, hardware, 0, 0, 0, false, false}},
    };
    return table;
}

const Row* rowOf(int id)
{
    return id >= 1 && id <= int(rows().size()) ? &rows()[id - 1] : nullptr;
}

QString translated(const char* text)
{
    return QCoreApplication::translate("CameraControls", text);
}

// The hardware centre and the display middle of a control mapped around its default.
std::pair<double, double> centres(const CameraControlRange& range, int hardwareMin, int hardwareMax,
                                  int hardwareDefault)
{
    const double centre = hardwareDefault >= 0 ? hardwareDefault : (hardwareMin + hardwareMax) / 2.0;
    return {centre, (range.displayMin + range.displayMax) / 2.0};
}

// from + (value − fromLow) / (fromHigh − fromLow) × (toHigh − toLow), or toLow on an empty span.
double scale(double value, double fromLow, double fromHigh, double toLow, double toHigh)
{
    if (fromHigh == fromLow)
        return toLow;
    return toLow + (value - fromLow) / (fromHigh - fromLow) * (toHigh - toLow);
}

QList<std::pair<int, QString>> exposureLabels(int hardwareMin, int hardwareMax)
{
    QList<std::pair<int, QString>> labels;
    if (hardwareMin >= 1) { // units of 1/10000 s
        for (int d = std::max(1, 10000 / hardwareMax); d <= 10000 / hardwareMin; d *= 2)
            labels.append({10000 / d, QStringLiteral("1/%1 s").arg(d)});
    } else if (hardwareMin < 0) { // powers of two seconds
        for (int v = hardwareMax; v >= hardwareMin; --v) {
            if (v < 0)
                labels.append({v, QStringLiteral("1/%1 s").arg(qint64(1) << -v)});
            else if (v == 0)
                labels.append({0, QStringLiteral("1 s")});
            else
                labels.append({v, QStringLiteral("%1 s").arg(qint64(1) << std::min(v, 62))});
        }
    }
    return labels;
}

} // namespace

QString cameraControlName(int id)
{
    const Row* row = rowOf(id);
    return row ? QString::fromLatin1(row->name) : QString();
}

int cameraControlId(const QString& name)
{
    for (const Row& row : rows())
        if (name.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0)
            return row.id;
    return unknownCameraControl;
}

QString cameraControlLabel(int id)
{
    const Row* row = rowOf(id);
    return row ? translated(row->label) : translated(QT_TRANSLATE_NOOP("CameraControls", "Property %1")).arg(id);
}

QList<int> cameraControlIdsForView(int view)
{
    switch (CameraControlView(view)) {
    case CameraControlView::Compact: return {1, 5, 2, 3, 13};
    case CameraControlView::Basic: return {1, 5, 13};
    case CameraControlView::All: return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    }
    return {};
}

CameraControlRange cameraControlRange(int id)
{
    const Row* row = rowOf(id);
    return row ? row->range : CameraControlRange();
}

double cameraControlToDisplay(int id, int value, int hardwareMin, int hardwareMax, int hardwareDefault)
{
    const Row* row = rowOf(id);
    if (!row || row->range.mapping == ControlMapping::Hardware)
        return value;
    const CameraControlRange& range = row->range;
    if (range.mapping == ControlMapping::Linear)
        return scale(value, hardwareMin, hardwareMax, range.displayMin, range.displayMax);
    const auto [centre, middle] = centres(range, hardwareMin, hardwareMax, hardwareDefault);
    if (value <= centre)
        return centre == hardwareMin ? middle : scale(value, hardwareMin, centre, range.displayMin, middle);
    return hardwareMax == centre ? middle : scale(value, centre, hardwareMax, middle, range.displayMax);
}

int cameraControlFromDisplay(int id, double display, int hardwareMin, int hardwareMax, int hardwareDefault)
{
    const Row* row = rowOf(id);
    if (!row || row->range.mapping == ControlMapping::Hardware)
        return int(display);
    const CameraControlRange& range = row->range;
    if (range.mapping == ControlMapping::Linear)
        return int(scale(display, range.displayMin, range.displayMax, hardwareMin, hardwareMax));
    const auto [centre, middle] = centres(range, hardwareMin, hardwareMax, hardwareDefault);
    if (display <= middle)
        return int(middle == range.displayMin ? centre : scale(display, range.displayMin, middle, hardwareMin, centre));
    return int(range.displayMax == middle ? centre : scale(display, middle, range.displayMax, centre, hardwareMax));
}

QList<std::pair<int, QString>> cameraControlValueLabels(int id, int hardwareMin, int hardwareMax)
{
    if (id == 1)
        return exposureLabels(hardwareMin, hardwareMax);
    if (id == 13)
        return {{0, translated(QT_TRANSLATE_NOOP("CameraControls", "Off"))},
                {1, translated(QT_TRANSLATE_NOOP("CameraControls", "50 Hz"))},
                {2, translated(QT_TRANSLATE_NOOP("CameraControls", "60 Hz"))}};
    return {};
}
