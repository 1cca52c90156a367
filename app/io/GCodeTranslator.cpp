#include "io/GCodeTranslator.h"

#include "cutsettings/LayerTables.h"
#include "shapes/EllipseShape.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"

#include <cmath>

namespace {

enum Axis { AxisX = 0, AxisY = 1, AxisZ = 2 };

enum MotionMode : quint8 { Travel = 0, Feed = 1 };

enum LaserMode : quint8 { LaserOff = 0, LaserConstant = 3, LaserDynamic = 4 };

constexpr double mmPerInch = 25.4;
constexpr float dotRadius = 0.5f;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isNumberChar(char c)
{
    return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 'e';
}

// The number at line[at]: the longest run of number characters, converted
// as a 32-bit float; at moves past the run. False for an empty run, one that
// is no number, or one that is not finite.
bool readNumber(const QByteArray& line, qsizetype& at, float& value)
{
    const qsizetype start = at;
    while (at < line.size() && isNumberChar(line[at]))
        ++at;
    bool ok = false;
    value = line.mid(start, at - start).toFloat(&ok);
    return ok && std::isfinite(value);
}

// The integer part of a G or M word's number, -1 when it is no small code.
int wordCode(float value)
{
    return value >= 0.0f && value < 1000.0f ? int(value) : -1;
}

bool finitePoint(const Point2& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

} // namespace

void GCodeTranslator::reset()
{
    readPosition = 0;
    inputLength = 0;
    input = nullptr;
    motionMode = Travel;
    relative = false;
    metric = true;
    laserMode = LaserOff;
    power = 0.0f;
    position[AxisX] = position[AxisY] = position[AxisZ] = 0.0;
    fanAsLaser = false;
    headerDone = false;
    lastDot = Point2(-1e20f, -1e20f);
    previousZDirection = 0;
    shapesMade = 0;
    burned = PathGeometry();
}

Shape* GCodeTranslator::Import(const char* data, qint64 size)
{
    reset();
    if (!data || size <= 0)
        return nullptr;
    input = data;
    inputLength = size;

    group = new GroupShape;
    path = new PathShape;
    path->cutSetting = layerSettingAt(0, false);
    group->AddChild(path, false);

    QByteArray line;
    while (nextLine(line))
        readLine(line);

    if (burned.verts.isEmpty() || burned.prims.isEmpty()) {
        group->RemoveChild(path, false);
        delete path;
    } else {
        path->setGeometry(std::move(burned), true);
    }
    path = nullptr;
    GroupShape* result = group;
    group = nullptr;
    if (result->TotalShapeCount() == 0) {
        delete result;
        return nullptr;
    }
    result->MarkDirty();
    result->OnChanged();
    return result;
}

bool GCodeTranslator::nextLine(QByteArray& line)
{
    while (readPosition < inputLength) {
        qint64 end = readPosition;
        while (end < inputLength && input[end] != '\n' && input[end] != '\r')
            ++end;
        qint64 start = readPosition;
        while (start < end && isBlank(input[start]))
            ++start;
        readPosition = end;
        while (readPosition < inputLength && (input[readPosition] == '\n' || input[readPosition] == '\r'))
            ++readPosition;
        if (start < end) {
            line = QByteArray(input + start, end - start);
            return true;
        }
    }
    return false;
}

void GCodeTranslator::readLine(const QByteArray& line)
{
    LineWords words;
    readWords(line, words);
    if (!words.powers.isEmpty())
        power = float(words.powers.first());
    if (words.hasMotion())
        applyMotion(words);
}

void GCodeTranslator::readWords(const QByteArray& line, LineWords& words)
{
    qsizetype at = 0;
    while (at < line.size()) {
        const char c = line[at];
        if (c == ';') {
            examineComment(line.mid(at + 1));
            return;
        }
        if (isBlank(c)) {
            ++at;
            continue;
        }
        if (c < 'A' || c > 'Z')
            return;
        ++at;
        float value = 0.0f;
        if (!readNumber(line, at, value))
            return;
        switch (c) {
        case 'G': {
            const int code = wordCode(value);
            if (code >= 0 && code <= 4)
                motionMode = quint8(code);
            else if (code == 20 || code == 21)
                metric = code == 21;
            else if (code == 90 || code == 91)
                relative = code == 91;
            break;
        }
        case 'M': {
            const int code = wordCode(value);
            if (code == 3 || code == 4)
                laserMode = quint8(code);
            else if (code == 5)
                laserMode = LaserOff;
            else if (fanAsLaser && code == 106)
                laserMode = LaserConstant;
            else if (fanAsLaser && code == 107)
                laserMode = LaserOff;
            break;
        }
        case 'S':
            if (words.powers.size() < maxPowerValues)
                words.powers.append(value);
            while (at < line.size() && line[at] == ':') {
                ++at;
                if (!readNumber(line, at, value))
                    break;
                if (words.powers.size() < maxPowerValues)
                    words.powers.append(value);
            }
            break;
        case 'X':
        case 'Y':
        case 'Z': {
            const int axis = c - 'X';
            words.axis[axis] = value;
            words.present[axis] = true;
            break;
        }
        default:
            break; // read and ignored
        }
    }
}

void GCodeTranslator::examineComment(const QByteArray& comment)
{
    if (headerDone)
        return;
    // Only the first name found counts: the first three are firmwares whose
    // files may also name Marlin, and they drive no laser from the fan output.
    static const char* const noFanLaser[] = {"Smoothieware", "Vexlar 2", "FabKit"};
    for (const char* name : noFanLaser) {
        if (comment.contains(name))
            return;
    }
    if (comment.contains("Marlin") || comment.contains("LinuxCNC"))
        fanAsLaser = true;
    else if (comment.contains("Bounds: X"))
        headerDone = true;
}

void GCodeTranslator::applyMotion(LineWords& words)
{
    if (!metric) {
        for (int axis = AxisX; axis <= AxisZ; ++axis) {
            if (words.present[axis])
                words.axis[axis] *= mmPerInch;
        }
    }
    if (motionMode != Travel && motionMode != Feed)
        return; // arcs and dwells: the next move starts from the point before them
    double target[3];
    for (int axis = AxisX; axis <= AxisZ; ++axis) {
        target[axis] = position[axis];
        if (words.present[axis])
            target[axis] = relative ? target[axis] + words.axis[axis] : words.axis[axis];
    }
    const bool sameXY = float(target[AxisX]) == float(position[AxisX]) && float(target[AxisY]) == float(position[AxisY]);
    if (motionMode == Feed && laserMode != LaserOff) {
        burnMove(target, words);
    } else if (motionMode == Travel) {
        if (!sameXY || target[AxisZ] == position[AxisZ])
            previousZDirection = 0;
        else
            zMove(position[AxisZ], target[AxisZ], Point2(float(target[AxisX]), float(target[AxisY])));
    }
    for (int axis = AxisX; axis <= AxisZ; ++axis)
        position[axis] = target[axis];
}

void GCodeTranslator::burnMove(const double target[3], const LineWords& words)
{
    const Point2 from{float(position[AxisX]), float(position[AxisY])};
    const Point2 to{float(target[AxisX]), float(target[AxisY])};
    if (from == to) {
        if (target[AxisZ] != position[AxisZ])
            zMove(position[AxisZ], target[AxisZ], to);
        return;
    }
    if (words.powers.size() > 1)
        splitMove(from, to, words.powers);
    else if (power > 0.0f)
        addSegment(from, to);
    previousZDirection = 0;
}

void GCodeTranslator::splitMove(const Point2& from, const Point2& to, const QList<double>& powers)
{
    const int pieces = int(powers.size());
    const Point2 step((to.x - from.x) / float(pieces), (to.y - from.y) / float(pieces));
    Point2 pieceStart = from;
    for (int k = 0; k < pieces;) {
        const double value = powers[k];
        Point2 pieceEnd(pieceStart.x + step.x, pieceStart.y + step.y);
        int next = k + 1;
        if (value > 0.0) {
            while (next < pieces && powers[next] == value) {
                pieceEnd = Point2(pieceEnd.x + step.x, pieceEnd.y + step.y);
                ++next;
            }
            addSegment(pieceStart, pieceEnd);
        }
        power = float(powers[next - 1]);
        pieceStart = pieceEnd;
        k = next;
    }
}

void GCodeTranslator::zMove(double fromZ, double toZ, const Point2& at)
{
    const int direction = toZ < fromZ ? -1 : 1;
    if (previousZDirection != 0 && previousZDirection != direction && !(at == lastDot)) {
        addDot(at);
        lastDot = at;
    }
    previousZDirection = direction;
}

void GCodeTranslator::addSegment(const Point2& from, const Point2& to)
{
    if (!finitePoint(from) || !finitePoint(to))
        return;
    if (burned.verts.isEmpty() || !(burned.verts.last().pos() == from))
        burned.verts.append(PathVert(from));
    burned.verts.append(PathVert(to));
    const qint32 end = qint32(burned.verts.size()) - 1;
    burned.prims.append(PathPrim(PathPrim::Line, end - 1, end));
}

void GCodeTranslator::addDot(const Point2& at)
{
    if (!finitePoint(at) || ++shapesMade > limits.maxShapes)
        return;
    auto* dot = new EllipseShape;
    dot->SetSize(Point2(dotRadius, dotRadius));
    dot->cutSetting = layerSettingAt(0, false);
    dot->SetTransform(XForm(at));
    group->AddChild(dot, false);
}
