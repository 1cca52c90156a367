#include "io/HpglTranslator.h"

#include "prefs/Preferences.h"
#include "base/RenderPreferences.h"
#include "cutsettings/LayerTables.h"
#include "geometry/CubicBezier.h"
#include "shapes/EllipseShape.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"

#include <cmath>

namespace {

constexpr float mmPerInch = 25.4f;
constexpr float dotRadius = 0.025f;
constexpr float closeDistance = 0.001f;
constexpr float radiansPerDegree = 0.017453292f;
constexpr int penCount = 24;

// A field as a float; 0 when it is no number or not finite.
float fieldValue(const QByteArray& field)
{
    bool ok = false;
    const float value = field.toFloat(&ok);
    return ok && std::isfinite(value) ? value : 0.0f;
}

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The numbers after a command's letters: split at commas when the command
// holds one, else at single blanks (so a blank after the letters gives an
// empty first field, read as 0).
QList<float> argumentValues(const QByteArray& command)
{
    qsizetype at = 2;
    while (at < command.size() && isAsciiLetter(command[at]))
        ++at;
    const QByteArray arguments = command.mid(at);
    if (arguments.isEmpty())
        return {};
    const QList<QByteArray> fields = arguments.split(command.contains(',') ? ',' : ' ');
    QList<float> values;
    values.reserve(fields.size());
    for (const QByteArray& field : fields)
        values.append(fieldValue(field));
    return values;
}

} // namespace

Shape* HPGLTranslator::Import(const char* data, qint64 size)
{
    if (!data || size <= 0)
        return nullptr;
    group = new GroupShape;
    currentLayer = layerSettingAt(currentLayerIndex(), false);
    stroke = PathGeometry();
    hasPath = false;
    penDown = false;
    position = Point2();
    shapesMade = 0;

    QByteArray text(data, size);
    text.replace('\n', ';').replace('\r', ';');
    for (const QByteArray& piece : text.split(';')) {
        const QByteArray command = piece.trimmed();
        if (!command.isEmpty())
            readCommand(command);
    }
    finishPath();

    XForm mirror;
    mirror.m11 = deviceMirrorX() ? -1.0f : 1.0f;
    mirror.m22 = deviceMirrorY() ? -1.0f : 1.0f;
    GroupShape* result = group;
    group = nullptr;
    result->SetTransform(mirror);
    if (result->TotalShapeCount() == 0) {
        delete result;
        return nullptr;
    }
    return result;
}

void HPGLTranslator::readCommand(const QByteArray& command)
{
    if (command.startsWith("SP"))
        selectPen(command);
    if (command.startsWith("PU") || command.startsWith("PD") || command.startsWith("PA"))
        penCommand(command, argumentValues(command));
    else if (command.startsWith("AA"))
        arc(argumentValues(command));
}

void HPGLTranslator::selectPen(const QByteArray& command)
{
    bool ok = false;
    int pen = command.mid(2).toInt(&ok);
    if (!ok)
        pen = 0;
    if (pen >= 0 && pen < penCount)
        currentLayer = layerSettingAt(pen, false);
}

float HPGLTranslator::millimetresPerUnit() const
{
    return mmPerInch / (prefs && prefs->Hpgl_1000 ? 1000.0f : 1016.0f);
}

void HPGLTranslator::penCommand(const QByteArray& command, const QList<float>& values)
{
    if (command == "PU") {
        if (penDown)
            finishPath();
        penDown = false;
        return;
    }
    if (command == "PD") {
        penDown = true;
        return;
    }
    const bool up = command.startsWith("PU");
    const bool down = command.startsWith("PD");
    for (qsizetype i = 0; i + 1 < values.size(); i += 2) {
        const float unit = millimetresPerUnit();
        const Point2 at(values[i] * unit, values[i + 1] * unit);
        if (down || (!up && penDown)) {
            lineTo(at);
            if (down)
                penDown = true;
        } else {
            if (up && penDown) {
                finishPath();
                startPath(at);
            } else if (hasPath) {
                PathVert& first = stroke.verts.first();
                first.vx = at.x;
                first.vy = at.y;
            } else {
                startPath(at);
            }
            if (up)
                penDown = false;
        }
        position = at;
    }
}

void HPGLTranslator::arc(const QList<float>& values)
{
    if (values.size() < 3)
        return;
    const float unit = millimetresPerUnit();
    const Point2 centre(values[0] * unit, values[1] * unit);
    const float dx = position.x - centre.x;
    const float dy = position.y - centre.y;
    const float radius = std::sqrt(dx * dx + dy * dy);
    const float startAngle = std::atan2(dy, dx);
    const float endAngle = startAngle + values[2] * radiansPerDegree;
    const Point2 end(centre.x + radius * std::cos(endAngle), centre.y + radius * std::sin(endAngle));
    if (!hasPath)
        startPath(position);
    QList<Point2> pieces;
    const int count = appendArcBeziers(centre, radius, startAngle, endAngle, pieces);
    if (count == 0) {
        lineTo(end);
        penDown = true;
    } else {
        for (int k = 0; k < count; ++k) {
            const Point2 pieceEnd = k + 1 == count ? end : pieces[4 * k + 3];
            PathVert& last = stroke.verts.last();
            last.c0x = pieces[4 * k + 1].x;
            last.c0y = pieces[4 * k + 1].y;
            stroke.verts.append(PathVert(pieceEnd, Point2(1.0f, 0.0f), pieces[4 * k + 2]));
            const qint32 n = qint32(stroke.verts.size()) - 1;
            stroke.prims.append(PathPrim(PathPrim::Bezier, n - 1, n));
        }
    }
    position = end;
}

void HPGLTranslator::startPath(const Point2& at)
{
    stroke = PathGeometry();
    stroke.verts.append(PathVert(at));
    strokeLayer = currentLayer;
    hasPath = true;
}

void HPGLTranslator::lineTo(const Point2& to)
{
    if (!hasPath)
        startPath(position); // a stroke drawn before any move starts where the pen is
    stroke.verts.append(PathVert(to));
    const qint32 n = qint32(stroke.verts.size()) - 1;
    stroke.prims.append(PathPrim(PathPrim::Line, n - 1, n));
}

void HPGLTranslator::finishPath()
{
    if (!hasPath)
        return;
    hasPath = false;
    PathGeometry done = std::move(stroke);
    stroke = PathGeometry();
    if (done.verts.size() < 2 || ++shapesMade > limits.maxShapes)
        return;
    if (done.verts.size() == 2 && done.verts[0] == done.verts[1]) {
        auto* dot = new EllipseShape;
        dot->SetSize(Point2(dotRadius, dotRadius));
        dot->cutSetting = strokeLayer;
        dot->SetTransform(XForm(done.verts[0].pos()));
        group->AddChild(dot, false);
        return;
    }
    auto* path = new PathShape;
    path->setGeometry(std::move(done), true);
    path->cutSetting = strokeLayer;
    path->CloseOpenEnds(closeDistance, false);
    group->AddChild(path, true);
}
