#include "job/CutPlanChecks.h"

#include "cutsettings/CutSetting.h"
#include "shapes/GroupShape.h"
#include "image/DitherMode.h"
#include "base/JsonValueHelpers.h"
#include "document/ProjectDocument.h"
#include "shapes/path/PathShape.h"
#include "laser/framework/Protocol.h"
#include "undo/UndoHistory.h"
#include "undo/UndoSelection.h"
#include "undo/UndoUngroupSingleShapes.h"
#include "device/UserDevice.h"
#include "base/UserQuestions.h"
#include "base/DisplayUnits.h"
#include "device/MotionSimSettings.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

constexpr float duplicateBoundsTolerance = 0.025f;
constexpr float duplicateShapeTolerance = 0.0125f;
constexpr float minLeadLength = 0.01f;
// A speed this much above the machine's is no rounding of it.
constexpr float speedLimitTolerance = 1.0001f;

QString tr(const char* text)
{
    return QCoreApplication::translate("CutBuilder", text);
}

struct DuplicateRecord {
    Rect2 bounds;
    Shape* path = nullptr;
};

enum Answer : int { Continue = 0, ShowMe = 1, Cancel = 2 };

int askThreeWay(const QString& title, const QString& text)
{
    return askWarningThreeWay(title, text, {tr("Continue"), tr("Show me"), tr("Cancel")}, Cancel);
}

bool samePower(const SubLayer& s)
{
    return (s.enableLaser1 && s.minPower == s.maxPower) || (s.enableLaser2 && s.minPower2 == s.maxPower2);
}

int layerIndex(const CutSetting* c)
{
    return c->layer ? c->layer->index : 0;
}

// "  index : name", with the pass of a later sub-layer when wanted.
QString layerLine(const CutSetting* c, bool withSubLayer)
{
    QString line = QStringLiteral("  %1 : %2").arg(layerIndex(c)).arg(c->name);
    if (withSubLayer && c->subLayerIndex >= 1)
        line += QStringLiteral("  (sub-layer %1)").arg(c->subLayerIndex + 1);
    return line;
}

void appendOnce(QList<const CutSetting*>& list, const CutSetting* c)
{
    if (!list.contains(c))
        list.append(c);
}

} // namespace

bool CutPlanChecks::checkDuplicates()
{
    QList<DuplicateRecord> records;
    records.reserve(plan.output.size());
    for (qsizetype i = 0; i < plan.output.size(); ++i) {
        if (Shape* s = plan.output[i])
            records.append({s->Bounds(), s});
    }
    std::sort(records.begin(), records.end(), [](const DuplicateRecord& a, const DuplicateRecord& b) {
        return std::tie(a.bounds.x, a.bounds.y, a.bounds.w, a.bounds.h)
            < std::tie(b.bounds.x, b.bounds.y, b.bounds.w, b.bounds.h);
    });
    QList<Shape*> culprits;
    int count = 0;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const DuplicateRecord& a = records[i];
        for (qsizetype j = i + 1; j < records.size() && std::abs(a.bounds.x - records[j].bounds.x) < duplicateBoundsTolerance;) {
            const DuplicateRecord& b = records[j];
            const float dw = a.bounds.w - b.bounds.w, dh = a.bounds.h - b.bounds.h;
            const bool duplicate = std::abs(a.bounds.y - b.bounds.y) < duplicateBoundsTolerance
                && std::sqrt(dw * dw + dh * dh) < duplicateBoundsTolerance && a.path->cutSetting == b.path->cutSetting
                && a.path->GetType() == ShapeKind::Path && b.path->GetType() == ShapeKind::Path
                && static_cast<PathShape*>(a.path)->MatchesPath(*static_cast<PathShape*>(b.path),
                                                                duplicateShapeTolerance);
            if (!duplicate) {
                ++j;
                continue;
            }
            if (Shape* source = plan.sourceOf.value(b.path)) {
                if (!culprits.contains(source))
                    culprits.append(source);
                ++count;
            }
            records.removeAt(j); // a third copy is compared with record i again
        }
    }
    if (count > 0) {
        const int answer = askThreeWay(
            tr("Duplicate shapes found"),
            tr("%1 shape(s) were duplicates on the same layer, and likely not intended.\n\nContinue?").arg(count));
        if (answer == ShowMe)
            showCulprits(culprits, tr("Select duplicate shapes"));
        if (answer != Continue)
            return false;
    }

    culprits.clear();
    count = 0;
    for (qsizetype i = plan.output.size() - 1; i >= 0; --i) {
        Shape* s = plan.output[i];
        if (!s) {
            plan.output.removeAt(i);
            continue;
        }
        if (!s->cutSetting) {
            plan.forgetShape(s);
            delete s;
            plan.output.removeAt(i);
            continue;
        }
        if (s->GetType() == ShapeKind::Path && s->cutSetting->HasFill()
            && !static_cast<PathShape*>(s)->IsClosedLoop()) {
            ++count;
            if (Shape* source = plan.sourceOf.value(s); source && !culprits.contains(source))
                culprits.append(source);
        }
    }
    if (count > 0) {
        const int answer = askThreeWay(tr("Open shapes skipped"),
                                       tr("%1 shape(s) were set to fill, but weren't closed.\nThese have been removed "
                                          "as they cause problems.\n\nContinue?")
                                           .arg(count));
        if (answer == ShowMe)
            showCulprits(culprits, tr("Select open shapes"));
        return answer == Continue;
    }
    return true;
}

// Lifts grouped culprits out of their groups and selects them all, as one
// undo step, and marks the build as stopped for the user's review.
void CutPlanChecks::showCulprits(QList<Shape*> culprits, const QString& undoName)
{
    QList<Shape*> grouped;
    for (Shape* s : std::as_const(culprits)) {
        if (s->parent)
            grouped.append(s);
    }
    UndoHistory* history = existingUndoHistory();
    const bool group = history && !grouped.isEmpty();
    if (group) {
        history->beginGroup();
        history->setGroupName(undoName);
        history->push(new UndoUngroupSingleShapes(currentDocument(), grouped));
    }
    culprits.removeIf([this](Shape* s) { return plan.temporaries.contains(s); });
    selectForUndo(culprits);
    if (group)
        history->endGroup();
    plan.stoppedForReview = true;
}

QStringList CutPlanChecks::speedLimitWarnings(const QList<const CutSetting*>& layers, const MotionSimSettings& machine,
                                              const DisplayUnits& units)
{
    const float fastest = std::max(machine.maxSpeed.x, machine.maxSpeed.y);
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const auto shown = [&](float speed) { return locale.toString(double(speed * units.speedFactor), 'g', 6); };
    QStringList warnings;
    for (const CutSetting* c : layers) {
        if (!c)
            continue;
        float asked = 0.0f;
        for (const SubLayer& s : c->subLayers)
            asked = std::max(asked, s.speed);
        if (!(asked > fastest * speedLimitTolerance))
            continue;
        const QString warning = tr("Layer %1 (%2) asks for a speed of %3 %4, but the machine moves at most %5 %4: "
                                   "it runs slower, and the job takes longer.")
                                    .arg(layerIndex(c))
                                    .arg(c->name, shown(asked), units.speedUnit, shown(fastest));
        if (!warnings.contains(warning))
            warnings.append(warning);
    }
    return warnings;
}

bool CutPlanChecks::checkLayers(Protocol* driver)
{
    for (const CutSetting* c : std::as_const(plan.layerCopies)) {
        if (!c || c->subLayers.isEmpty())
            continue;
        const SubLayer& main = c->ConstParams();
        if (c->HasLine() && (main.leadIn || main.leadOut) && main.leadLength < minLeadLength)
            plan.warnings.append(tr("Layer %1 (%2) has Lead In/Out enabled, but with zero length")
                                     .arg(layerIndex(c))
                                     .arg(c->name));
        if (c->subLayers.first().type == CutType_Image && c->ditherMode == Dither_3DSlice && main.numPasses == 1)
            plan.warnings.append(tr("Layer %1 (%2) is set to 3D Slice, but is set to a single pass")
                                     .arg(layerIndex(c))
                                     .arg(c->name));
    }

    const bool gcode = driver && driver->IsGCodeDevice();
    const bool galvo = driver && driver->IsGalvo();
    const bool minPowerDevice = driver && driver->SupportsMinPower();
    bool rf1 = false, rf2 = false;
    if (driver && !gcode && !galvo) {
        if (const UserDevice* device = driver->attachedDevice()) {
            readJsonBool(device->Settings, QLatin1StringView("Laser1IsRFTube"), rf1);
            readJsonBool(device->Settings, QLatin1StringView("Laser2IsRFTube"), rf2);
        }
    }
    QList<const CutSetting*> imageSamePower, vectorSamePower, minZero, kerfOnOpen;
    for (Shape* s : std::as_const(plan.output)) {
        const CutSetting* c = s ? s->cutSetting : nullptr;
        if (!c || c->subLayers.isEmpty())
            continue;
        const SubLayer& main = c->ConstParams();
        if (s->GetType() == ShapeKind::Bitmap) {
            if (c->ditherMode == Dither_Grayscale && samePower(main))
                appendOnce(imageSamePower, c);
            continue;
        }
        PathShape* path = s->GetPath();
        if (!path || path->verts.isEmpty())
            continue;
        if (minPowerDevice && samePower(main)) {
            const auto& verts = path->verts.items();
            if (std::any_of(verts.begin(), verts.end(), [](const PathVert& v) { return v.c0x != 1.0f; }))
                appendOnce(vectorSamePower, c);
        }
        if (minPowerDevice && !gcode && !galvo
            && ((main.enableLaser1 && main.minPower == 0.0f && !rf1)
                || (main.enableLaser2 && main.minPower2 == 0.0f && !rf2)))
            appendOnce(minZero, c);
        if (c->HasLine() && main.kerf != 0.0f && !s->IsClosed())
            appendOnce(kerfOnOpen, c);
    }
    auto addList = [this](const QString& header, const QList<const CutSetting*>& layers, bool withSubLayer) {
        QStringList lines{header};
        for (const CutSetting* c : layers)
            lines.append(layerLine(c, withSubLayer));
        plan.warnings.append(lines.join(QLatin1Char('\n')));
    };
    if (!vectorSamePower.isEmpty() || !imageSamePower.isEmpty())
        addList(tr("Shapes on the following layers have power scale applied,\nbut Min Power is set equal to Max Power:"),
                vectorSamePower + imageSamePower, false);
    if (!minZero.isEmpty())
        addList(tr("The following layer(s) have Power Min set to 0,\nwhich could cause the laser tube not to fire:"),
                minZero, true);
    if (!kerfOnOpen.isEmpty())
        addList(tr("The following layer(s) have a non-zero Kerf Offset, but this layer contains one or more shapes "
                   "that are not closed, so Kerf Offset will not be applied to them:"),
                kerfOnOpen, true);
    if (plan.warnings.isEmpty())
        return true;

    // The question is not asked behind the progress window: it closes and
    // opens again where it stood.
    const bool reopen = plan.progress != nullptr;
    const int value = reopen ? plan.progress->value() : 0;
    plan.progress.reset();
    QString text;
    for (const QString& w : std::as_const(plan.warnings))
        text += w + QLatin1Char('\n');
    text += QLatin1Char('\n') + tr("Do you wish to continue?");
    if (!showWarningMessage(tr("Troubleshooting"), text, true, false))
        return false;
    if (reopen)
        plan.openProgress(value);
    return true;
}
