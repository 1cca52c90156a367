#include "prefs/Preferences.h"

#include "prefs/PreferenceFields.h"
#include "prefs/PreferencesShell.h"

#include "context/MachineSession.h"

#include "AppStartupRecord.h"
#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "geometry/Point2.h"
#include "geometry/Rect2.h"
#include "shapes/Shape.h"

#include <QDir>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// Horizontal and vertical alignment codes (AlignH, AlignV, AnchorH, AnchorV).
enum AlignCode { AlignNear = 0, AlignCentre = 1, AlignFar = 2 };

int mirroredCode(int code, bool mirrored)
{
    if (!mirrored)
        return code;
    if (code == AlignNear)
        return AlignFar;
    return code == AlignFar ? AlignNear : code;
}

bool isImperial(int unitsMode)
{
    return unitsMode > 1;
}

void sortFonts(FontRecordList& fonts)
{
    std::stable_sort(fonts.begin(), fonts.end(), fontOrderLess);
}

} // namespace

void Preferences::setMachine(MachineSession* session)
{
    machine = session;
}

UserDevice* Preferences::linkedDevice() const
{
    return machine ? machine->device() : programMachine->device();
}

template <typename T>
T Preferences::readLinked(QLatin1StringView key, T& field)
{
    if (UserDevice* device = linkedDevice())
        readJsonValue(device->Settings, key, field);
    return field;
}

template <typename T>
void Preferences::writeLinked(QLatin1StringView key, T& field, T value)
{
    field = value;
    if (UserDevice* device = linkedDevice())
        writeJsonValue(device->Settings, key, value);
}

int Preferences::cutOrigin() { return readLinked("CutOrigin"_L1, CutOrigin); }
void Preferences::setCutOrigin(int value) { writeLinked("CutOrigin"_L1, CutOrigin, value); }
int Preferences::alignH() { return readLinked("AlignH"_L1, AlignH); }
void Preferences::setAlignH(int value) { writeLinked("AlignH"_L1, AlignH, value); }
int Preferences::alignV() { return readLinked("AlignV"_L1, AlignV); }
void Preferences::setAlignV(int value) { writeLinked("AlignV"_L1, AlignV, value); }
float Preferences::supportHeight() { return readLinked("SupportHeight"_L1, SupportHeight); }
void Preferences::setSupportHeight(float value) { writeLinked("SupportHeight"_L1, SupportHeight, value); }
int Preferences::gridShade() { return readLinked("GridShade"_L1, GridShade); }
void Preferences::setGridShade(int value) { writeLinked("GridShade"_L1, GridShade, value); }
float Preferences::gridSpacing() { return readLinked("GridSpacing"_L1, GridSpacing); }
void Preferences::setGridSpacing(float value) { writeLinked("GridSpacing"_L1, GridSpacing, value); }
float Preferences::gridSnap() { return readLinked("GridSnap"_L1, GridSnap); }
void Preferences::setGridSnap(float value) { writeLinked("GridSnap"_L1, GridSnap, value); }
bool Preferences::gridSnapEnabled() { return readLinked("GridSnapEnabled"_L1, GridSnapEnabled); }
void Preferences::setGridSnapEnabled(bool value) { writeLinked("GridSnapEnabled"_L1, GridSnapEnabled, value); }
float Preferences::objSnap() { return readLinked("ObjSnap"_L1, ObjSnap); }
void Preferences::setObjSnap(float value) { writeLinked("ObjSnap"_L1, ObjSnap, value); }
bool Preferences::objectSnapEnabled() { return readLinked("ObjSnapEnabled"_L1, ObjSnapEnabled); }
void Preferences::setObjectSnapEnabled(bool value) { writeLinked("ObjSnapEnabled"_L1, ObjSnapEnabled, value); }
float Preferences::clickSelectTolerance() { return readLinked("ClickSelTolerance"_L1, ClickSelTolerance); }
void Preferences::setClickSelectTolerance(float value) { writeLinked("ClickSelTolerance"_L1, ClickSelTolerance, value); }

int Preferences::units()
{
    UserDevice* device = linkedDevice();
    if (device && readJsonInt(device->Settings, "Units"_L1, currentUnits))
        return currentUnits;
    currentUnits = defaultUnitsMode;
    if (device)
        writeJsonInt(device->Settings, "Units"_L1, currentUnits);
    return currentUnits;
}

void Preferences::setUnits(int mode)
{
    currentUnits = mode;
    if (UserDevice* device = linkedDevice())
        writeJsonInt(device->Settings, "Units"_L1, mode);
}

int Preferences::controlUnits()
{
    UserDevice* device = linkedDevice();
    if (device && readJsonInt(device->Settings, "ControlUnits"_L1, currentControlUnits))
        return currentControlUnits;
    currentControlUnits = units();
    if (device)
        writeJsonInt(device->Settings, "ControlUnits"_L1, currentControlUnits);
    return currentControlUnits;
}

void Preferences::setControlUnits(int mode)
{
    currentControlUnits = mode;
    UserDevice* device = linkedDevice();
    if (!device)
        return;
    writeJsonInt(device->Settings, "ControlUnits"_L1, mode);
    // The last mode of each system, so switching back restores it.
    writeJsonInt(device->Settings, isImperial(mode) ? "LastControlUnits_Imperial"_L1 : "LastControlUnits_Metric"_L1, mode);
}

void Preferences::snapToGrid(Point2& point)
{
    const float step = gridSnap();
    if (step == 0.0f || !gridSnapEnabled())
        return;
    point.x = std::round(point.x / step) * step;
    point.y = std::round(point.y / step) * step;
}

Point2 Preferences::mirrorPoint(const Point2& point) const
{
    return {mirrorX() ? -point.x : point.x, mirrorY() ? -point.y : point.y};
}

void Preferences::mirrorAlignment(int& horizontal, int& vertical) const
{
    horizontal = mirroredCode(horizontal, mirrorX());
    vertical = mirroredCode(vertical, mirrorY());
}

Point2 Preferences::originPointOf(const Rect2& rect)
{
    const Point2 centre{rect.x + rect.w / 2, rect.y + rect.h / 2};
    float dx = 0.0f;
    float dy = 0.0f;
    switch (alignH()) {
    case AlignNear: dx = -rect.w / 2; break;
    case AlignFar: dx = rect.w / 2; break;
    default: break;
    }
    // Vertical code 0 is the edge of greatest y.
    switch (alignV()) {
    case AlignNear: dy = rect.h / 2; break;
    case AlignFar: dy = -rect.h / 2; break;
    default: break;
    }
    return {centre.x + (mirrorX() ? -dx : dx), centre.y + (mirrorY() ? -dy : dy)};
}

void Preferences::addRecent(QStringList& list, const QString& path)
{
    const QString cleaned = QDir::cleanPath(path);
    list.removeIf([&cleaned](const QString& entry) { return QDir::cleanPath(entry) == cleaned; });
    list.prepend(cleaned);
    while (list.size() > maxRecentFiles)
        list.removeLast();
}

void Preferences::addRecentFile(const QString& path)
{
    if (path.isEmpty())
        return;
    addRecent(RecentFiles, path);
    preferencesShell().addToRecentDocuments(RecentFiles.first());
}

void Preferences::addRecentTemplate(const QString& path)
{
    if (!path.isEmpty())
        addRecent(RecentTemplates, path);
}

void Preferences::setFontFavorites(const FontRecordList& fonts)
{
    FontFavorites = fonts;
    sortFonts(FontFavorites);
}

void Preferences::setFontRecents(const FontRecordList& fonts)
{
    FontRecents = fonts;
    sortFonts(FontRecents);
}

void Preferences::setFontsHidden(const FontRecordList& fonts)
{
    FontsHidden = fonts;
    sortFonts(FontsHidden);
}

bool Preferences::isFontHidden(const TextFont& font) const
{
    auto entry = std::lower_bound(FontsHidden.cbegin(), FontsHidden.cend(), font, [](const TextFont& a, const TextFont& b) {
        return a.family.compare(b.family, Qt::CaseInsensitive) < 0;
    });
    for (; entry != FontsHidden.cend() && entry->family.compare(font.family, Qt::CaseInsensitive) == 0; ++entry)
        if (entry->family == font.family && entry->isShx() == font.isShx())
            return true;
    return false;
}

QVariant Preferences::value(QStringView key)
{
    const PreferenceField* field = findPreferenceField(key);
    if (!field)
        return {};
    return std::visit(
        [&](auto member) {
            if (field->rule == PreferenceField::DeviceLinked)
                return QVariant::fromValue(readLinked(field->key, this->*member));
            return QVariant::fromValue(this->*member);
        },
        field->member);
}

bool Preferences::setValue(QStringView key, const QVariant& value)
{
    const PreferenceField* field = findPreferenceField(key);
    if (!field)
        return false;
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(this->*member)>;
            const T typed = value.value<T>();
            if (field->rule == PreferenceField::DeviceLinked)
                writeLinked(field->key, this->*member, typed);
            else
                this->*member = typed;
        },
        field->member);
    return true;
}

void centerShapeAt(Shape* shape, const Point2& point)
{
    if (!shape || (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier))
        return;
    const Rect2& bounds = shape->Bounds();
    shape->Translate(point - Point2{bounds.x + bounds.w / 2, bounds.y + bounds.h / 2});
}
