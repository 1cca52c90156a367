#include "job/JobTimeEstimator.h"

#include "cutsettings/CutSetting.h"
#include "base/JsonValueHelpers.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/PathWalker.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float noLimit = 1e23f;
constexpr float straightJunction = 0.999999f;
constexpr float defaultJumpSpeed = 4000.0f;
constexpr float axisAngleTolerance = 1e-5f;
constexpr float sameLine = 1e-4f;
constexpr float wobbleTolerance = 0.025f;

float length(const Point2& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The end vertex's power factor, kept in its first control-point word.
float powerOf(const PathVert& v)
{
    return v.c0x;
}

// The scan angle in (-180, 180].
float normalisedAngle(float degrees)
{
    float a = std::fmod(degrees, 360.0f);
    if (a > 180.0f)
        a -= 360.0f;
    else if (a <= -180.0f)
        a += 360.0f;
    return a;
}

} // namespace

void JobTimeEstimator::loadSettings(const UserDevice* device)
{
    galvo = jumpSpeed = controllerRates = false;
    overscanModel = true;
    if (!device)
        return;
    galvo = device->IsGalvo;
    jumpSpeed = device->IsGalvo; // galvo markers move between marks at their jump speed
    // A key the record lacks takes the default its settings dialog shows.
    settings = MotionSimSettings();
    if (galvo)
        settings.initGalvo();
    settings.load(device->Settings);
    if (jumpSpeed) {
        float jump = defaultJumpSpeed;
        readJsonFloat(device->Settings, QLatin1StringView("Default_JumpSpeed"), jump);
        if (jump > 0.0f)
            settings.rapidSpeed = jump;
        else
            qWarning() << "Default_JumpSpeed of" << jump << "refused; keeping" << settings.rapidSpeed;
    }
    bool swap = false;
    if (galvo && readJsonBool(device->Settings, QLatin1StringView("SwapXYOutput"), swap) && swap) {
        std::swap(settings.maxSpeed.x, settings.maxSpeed.y);
        std::swap(settings.maxAccel.x, settings.maxAccel.y);
        std::swap(settings.scanAccel.x, settings.scanAccel.y);
    }
    overscanModel = !galvo && !jumpSpeed;
}

void JobTimeEstimator::loadMachine(const UserDevice* device, Protocol* driver)
{
    loadSettings(device);
    if (driver && driver->SupportsOverscanPercent())
        overscanModel = false;
    if (MotionSimSettings controller; driver && driver->KnownMotionParams(controller))
        useControllerMotion(controller);
}

void JobTimeEstimator::useControllerMotion(const MotionSimSettings& controller)
{
    settings.maxSpeed = controller.maxSpeed;
    settings.maxAccel = controller.maxAccel;
    settings.scanAccel = controller.scanAccel;
    settings.rapidSpeed = controller.rapidSpeed;
    controllerRates = true;
}

float JobTimeEstimator::remainingFromProgress(float estimate, float elapsed, float progress)
{
    const float done = std::clamp(progress, 0.0f, 1.0f);
    if (estimate > 0.0f)
        return estimate * (1.0f - done);
    if (done > 0.0f && elapsed >= 0.0f)
        return elapsed * (1.0f - done) / done;
    return -1.0f;
}

void JobTimeEstimator::addPath(PathShape* path, const CutSetting* layer)
{
    if (path && layer)
        paths.append({path, layer, {}});
}

void JobTimeEstimator::resetCursor()
{
    tail = head = planned = 0;
    plannerPosition = startPosition;
    previousDirection = Point2();
    previousNominalSq = 0.0f;
    pathIndex = -1;
    pending.clear();
    lastTimedPath = -1;
    cutSpeed = travelSpeed = settings.rapidSpeed;
    accel = settings.maxAccel;
}

void JobTimeEstimator::restart(bool clearTotals)
{
    resetCursor();
    if (clearTotals) {
        time = distance = cutDistance = travelDistance = cutTime = travelTime = averageSpeed = 0.0f;
        blockCount = 0;
    }
    fillPlanner();
}

// Selects the speeds and accelerations of path index's layer; false when the
// layer cannot be simulated.
bool JobTimeEstimator::beginPath(int index)
{
    const CutSetting* layer = paths[index].layer;
    const SubLayer& main = layer->ConstParams();
    if (!(main.speed > 0.0f) || !std::isfinite(main.speed)) {
        error = QCoreApplication::translate("CutBuilder", "Layer %1 has a speed of 0: the job time cannot be estimated.")
                    .arg(layer->name);
        return false;
    }
    cutSpeed = main.speed;
    if (layer->HasLine() || layer->HasOffsetFill() || !(layer->IsImage() || layer->HasFill())) {
        travelSpeed = settings.rapidSpeed;
        accel = settings.maxAccel;
    } else {
        travelSpeed = main.speed;
        if (settings.fastWhiteScan) {
            const float white = settings.fastWhiteScanSpeed > 0.0f ? settings.fastWhiteScanSpeed : settings.rapidSpeed;
            if (white > travelSpeed)
                travelSpeed = white;
        }
        accel = settings.scanAccel;
    }
    travelSpeed *= settings.globalFactor;
    cutSpeed *= settings.globalFactor * settings.speedFactor;
    passCount = std::max(1, main.numPasses);
    return true;
}

void JobTimeEstimator::addBlock(const Move& move)
{
    const Point2 delta = move.target - plannerPosition;
    const float d = length(delta);
    if (!(d > 0.0f))
        return;
    const Point2 u(delta.x / d, delta.y / d);
    float a = noLimit;
    float v = move.speed;
    const float limitsA[2] = {accel.x, accel.y};
    const float limitsV[2] = {settings.maxSpeed.x, settings.maxSpeed.y};
    const float comps[2] = {std::abs(u.x), std::abs(u.y)};
    for (int axis = 0; axis < 2; ++axis) {
        if (comps[axis] == 0.0f)
            continue;
        a = std::min(a, limitsA[axis] / comps[axis]);
        v = std::min(v, limitsV[axis] / comps[axis]);
    }
    float junctionSq = 0.0f;
    if (!ringEmpty()) {
        const float cosine = -(u.x * previousDirection.x + u.y * previousDirection.y);
        const float minSq = settings.minCornerSpeed * settings.minCornerSpeed;
        if (cosine > straightJunction) {
            junctionSq = minSq;
        } else {
            const float s = std::sqrt((1.0f - std::max(cosine, -straightJunction)) / 2.0f);
            junctionSq = std::max(a * settings.cornerTolerance * s / (1.0f - s), minSq);
        }
    }
    PlannerBlock& b = ring[size_t(head)];
    b.nominalSq = v * v;
    b.maxEntrySq = std::min({junctionSq, v * v, previousNominalSq});
    b.entrySq = 0.0f;
    b.accel = a;
    b.length = d;
    b.power = move.power;
    b.start = plannerPosition;
    b.end = move.target;
    b.path = pathIndex;
    b.pass = move.pass;
    b.prim = move.prim;
    head = (head + 1) % ringSize;
    previousDirection = u;
    previousNominalSq = v * v;
    plannerPosition = move.target;
    recalculate();
}

void JobTimeEstimator::recalculate()
{
    const int newest = (head - 1 + ringSize) % ringSize;
    PlannerBlock& last = ring[size_t(newest)];
    last.entrySq = std::min(last.maxEntrySq, 2.0f * last.accel * last.length);
    // Backwards to the last planned block: each may enter as fast as it can
    // still slow down to what follows.
    for (int i = newest; i != planned;) {
        const int prev = (i - 1 + ringSize) % ringSize;
        if (prev == planned)
            break;
        PlannerBlock& b = ring[size_t(prev)];
        if (b.entrySq != b.maxEntrySq)
            b.entrySq = std::min(b.maxEntrySq, ring[size_t(i)].entrySq + 2.0f * b.accel * b.length);
        i = prev;
    }
    // Forwards: no block may enter faster than the one before can accelerate to.
    for (int i = planned; i != newest; i = (i + 1) % ringSize) {
        PlannerBlock& b = ring[size_t(i)];
        PlannerBlock& next = ring[size_t((i + 1) % ringSize)];
        if (b.entrySq < next.entrySq) {
            next.entrySq = std::min(next.entrySq, b.entrySq + 2.0f * b.accel * b.length);
            planned = (i + 1) % ringSize;
        }
        if (next.entrySq == next.maxEntrySq)
            planned = (i + 1) % ringSize;
    }
}

float JobTimeEstimator::blockTime(int index) const
{
    const PlannerBlock& b = ring[size_t(index)];
    const int next = (index + 1) % ringSize;
    const float ve = std::sqrt(b.entrySq);
    const float vn = std::sqrt(b.nominalSq);
    const float vx = next == head ? 0.0f : std::sqrt(ring[size_t(next)].entrySq);
    const float a = b.accel;
    const float d = b.length;
    if (ve == vn && vn == vx)
        return d / vn;
    const float ta = (vn - ve) / a;
    const float td = (vn - vx) / a;
    const float ramps = ve * ta + a * ta * ta / 2 + vn * td - a * td * td / 2;
    if (d >= ramps)
        return (d - ramps) / vn + ta + td;
    // No cruise: from the slower end speed up to the faster one, then a
    // symmetric peak over what is left.
    const float lo = std::min(ve, vx), hi = std::max(ve, vx);
    const float t1 = (hi - lo) / a;
    const float rest = d - (lo + hi) / 2 * t1;
    if (!(rest > 0.0f))
        return t1;
    const float peak = std::sqrt(a * rest + hi * hi);
    return rest / ((peak + hi) / 2) + t1;
}

// Queues the moves of the next path with primitives; false when none is left.
bool JobTimeEstimator::produceMoves()
{
    while (++pathIndex < paths.size()) {
        PathShape& path = *paths[pathIndex].path;
        if (path.prims.isEmpty())
            continue;
        if (!beginPath(pathIndex))
            return false;
        const SubLayer& main = paths[pathIndex].layer->ConstParams();
        const bool wobble = jumpSpeed && main.wobbleEnable && main.wobbleSize > 0.0f && main.wobbleStep > 0.0f;
        const float angle = normalisedAngle(path.scanAngle);
        const bool rasterLayer = paths[pathIndex].layer->HasScan() || paths[pathIndex].layer->IsImage();
        const bool axisAligned = std::abs(angle) < axisAngleTolerance || std::abs(angle - 180.0f) < axisAngleTolerance
            || std::abs(std::abs(angle) - 90.0f) < axisAngleTolerance;
        for (int pass = 0; pass < passCount; ++pass) {
            if (wobble)
                queueWobble(path, pass);
            else if (overscanModel && rasterLayer && axisAligned)
                queueScanRuns(path, pass);
            else
                queuePass(pass);
        }
        return true;
    }
    return false;
}

// One pass over the current path's primitives as chords: travel to each
// start that is not where the head is, then cut to its end. Every other pass
// over an open path runs backwards, as every job writer sends it, so the head
// does not travel back to the start between passes.
void JobTimeEstimator::queuePass(int pass)
{
    PathShape& path = *paths[pathIndex].path;
    const auto& prims = path.prims.items();
    const bool backwards = passCount >= 2 && (pass % 2) == 1 && !path.IsClosedLoop();
    Point2 at = pending.empty() ? plannerPosition : pending.back().target;
    const int n = int(prims.size());
    for (int i = 0; i < n; ++i) {
        const int k = backwards ? n - 1 - i : i;
        const PathVert& from = path.verts.at(backwards ? prims[k].p1 : prims[k].p0);
        const PathVert& to = path.verts.at(backwards ? prims[k].p0 : prims[k].p1);
        if (i == 0 && pass == 0) {
            pending.push_back({from.pos(), settings.rapidSpeed, -1.0f, pass, k});
        } else if (!(from.pos() == at)) {
            pending.push_back({from.pos(), travelSpeed, -1.0f, pass, k});
        }
        pending.push_back({to.pos(), cutSpeed, powerOf(to), pass, k});
        at = to.pos();
    }
}

// Raster lines along an axis: the head runs up to speed before each line and
// slows down after it, the ramp length v² / 2a outside the line, v the speed
// the head reaches along the scan axis (the cut speed, at most the axis's own).
void JobTimeEstimator::queueScanRuns(const PathShape& path, int pass)
{
    const auto& prims = path.prims.items();
    const bool alongX = std::abs(std::abs(normalisedAngle(path.scanAngle)) - 90.0f) >= axisAngleTolerance;
    auto scanOf = [&](const Point2& p) { return alongX ? p.x : p.y; };
    auto lineOf = [&](const Point2& p) { return alongX ? p.y : p.x; };
    const float v = std::min(cutSpeed, alongX ? settings.maxSpeed.x : settings.maxSpeed.y);
    const float a = alongX ? accel.x : accel.y;
    const float ramp = v * v / (2.0f * a);
    Point2 at = pending.empty() ? plannerPosition : pending.back().target;
    const int n = int(prims.size());
    bool firstRun = true;
    for (int k = 0; k < n;) {
        const Point2 runStart = path.verts.at(prims[k].p0).pos();
        int last = k;
        while (last + 1 < n && std::abs(lineOf(path.verts.at(prims[last + 1].p1).pos()) - lineOf(runStart)) < sameLine)
            ++last;
        const Point2 runEnd = path.verts.at(prims[last].p1).pos();
        const float dir = scanOf(runEnd) >= scanOf(runStart) ? 1.0f : -1.0f;
        const Point2 shift = alongX ? Point2(ramp * dir, 0.0f) : Point2(0.0f, ramp * dir);
        const float approach = firstRun && pass == 0 ? travelSpeed : cutSpeed;
        pending.push_back({runStart - shift, approach, -1.0f, pass, k});
        at = runStart - shift;
        for (int j = k; j <= last; ++j) {
            const PathVert& from = path.verts.at(prims[j].p0);
            const PathVert& to = path.verts.at(prims[j].p1);
            if (!(from.pos() == at))
                pending.push_back({from.pos(), cutSpeed, -1.0f, pass, j});
            if (!(to.pos() == from.pos()))
                pending.push_back({to.pos(), cutSpeed, powerOf(to), pass, j});
            at = to.pos();
        }
        pending.push_back({runEnd + shift, cutSpeed, -1.0f, pass, last});
        at = runEnd + shift;
        firstRun = false;
        k = last + 1;
    }
}

// A wobbling galvo draws small circles along the path.
void JobTimeEstimator::queueWobble(PathShape& path, int pass)
{
    const SubLayer& main = paths[pathIndex].layer->ConstParams();
    const float r = main.wobbleSize / 2;
    int m = 4;
    if (r > wobbleTolerance)
        m = std::max(4, int(std::ceil(2 * std::numbers::pi_v<float> / (2 * std::acos((r - wobbleTolerance) / r)))));
    const int steps = m / 4 * 4 + 4;
    PathWalker walker;
    walker.setPath(&path);
    bool more = true;
    while (more) {
        Point2 centre;
        walker.GetPoint(centre);
        const bool jumped = walker.jumped;
        for (int i = 0; i <= steps; ++i) {
            const float theta = 2 * std::numbers::pi_v<float> * float(i) / float(steps);
            const Point2 p = centre + Point2(std::sin(theta), std::cos(theta)) * r;
            const bool off = i == 0 && jumped;
            pending.push_back({p, off ? travelSpeed : cutSpeed, off ? -1.0f : main.maxPower, pass, walker.primIndex});
        }
        more = walker.Step(main.wobbleStep);
    }
}

void JobTimeEstimator::fillPlanner()
{
    while (!ringFull()) {
        if (pending.empty() && !produceMoves())
            return;
        if (pending.empty())
            continue;
        const Move m = pending.front();
        pending.pop_front();
        addBlock(m);
    }
}

void JobTimeEstimator::consumeTail()
{
    const PlannerBlock& b = ring[size_t(tail)];
    if (b.path != lastTimedPath) {
        // The path starts with its first block; the one before ends there.
        paths[b.path].times.start = time;
        if (lastTimedPath >= 0)
            paths[lastTimedPath].times.end = time;
        lastTimedPath = b.path;
    }
    const float t = blockTime(tail);
    time += t;
    distance += b.length;
    if (b.power >= 0.0f) {
        cutDistance += b.length;
        cutTime += t;
    } else {
        travelDistance += b.length;
        travelTime += t;
    }
    ++blockCount;
    if (planned == tail)
        planned = (tail + 1) % ringSize;
    tail = (tail + 1) % ringSize;
    fillPlanner();
}

float JobTimeEstimator::estimate()
{
    error.clear();
    restart(true);
    while (!ringEmpty() && error.isEmpty())
        consumeTail();
    if (!error.isEmpty()) {
        qWarning() << error;
        return 0.0f;
    }
    if (lastTimedPath >= 0)
        paths[lastTimedPath].times.end = time;
    averageSpeed = time > 0.0f ? distance / time : 0.0f;
    qDebug().noquote() << "total time:" << timeText(time) << "distance:" << distance << "avg speed:" << averageSpeed << "segments:" << blockCount;
    return time;
}

QString JobTimeEstimator::timeText(float seconds)
{
    const int whole = int(seconds);
    return QString::asprintf("%d:%02d.%02d", whole / 60, whole % 60, int(seconds * 100) % 100);
}

bool JobTimeEstimator::stepTo(float targetTime, Point2& start, Point2& end, float& power, float& fraction)
{
    if (ringEmpty())
        return false;
    const PlannerBlock& b = ring[size_t(tail)];
    const float t = blockTime(tail);
    start = b.start;
    end = b.end;
    power = b.power;
    if (time + t <= targetTime) {
        fraction = 1.0f;
        consumeTail();
        return true;
    }
    fraction = t > 0.0f ? std::clamp((targetTime - time) / t, 0.0f, 1.0f) : 1.0f;
    return false;
}

bool JobTimeEstimator::currentBlockPosition(int& path, int& pass, int& prim) const
{
    if (ringEmpty())
        return false;
    const PlannerBlock& b = ring[size_t(tail)];
    path = b.path;
    pass = b.pass;
    prim = b.prim;
    return true;
}
