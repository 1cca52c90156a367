#include "shapes/text/TextShape.h"

#include "cutsettings/CutSetting.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/PathWalker.h"
#include "shapes/ShapePropertyInfo.h"
#include "shapes/GroupShape.h"
#include "shapes/text/GlyphOutlineCache.h"
#include "shapes/text/TextOutline.h"
#include "base/SeamRegistry.h"
#include "device/UserDevice.h"
#include "shapes/text/VariableText.h"
#include "shapes/text/VariableTextEval.h"

#include <QCoreApplication>
#include <QPainterPath>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {
// The selected device's mirror settings decide how font coordinates map
// onto the document; with none selected, neither is set.
struct Mirror {
    bool x = false;
    bool y = false;
};

Mirror mirrorFlags()
{
    const UserDevice* device = currentDevice();
    return device ? Mirror{device->MirrorX, device->MirrorY} : Mirror{};
}

float sign(bool negative)
{
    return negative ? -1.0f : 1.0f;
}

QPainterPath glyphsOf(const TextFont& font, const QString& str)
{
    return glyphOutline(font.font, str);
}

// A weld result as one path: a group's first member takes the geometry of the
// others (each removed and deleted); any other shape but a path gives null.
std::unique_ptr<PathShape> singlePath(std::unique_ptr<Shape> result)
{
    if (!result)
        return nullptr;
    if (result->GetType() == ShapeKind::Path)
        return std::unique_ptr<PathShape>(static_cast<PathShape*>(result.release()));
    if (result->GetType() != ShapeKind::Group)
        return nullptr;
    auto* group = static_cast<GroupShape*>(result.get());
    std::unique_ptr<PathShape> first;
    while (MinNode* node = group->children.head) {
        auto* child = static_cast<Shape*>(node);
        group->RemoveChild(child, false);
        std::unique_ptr<Shape> member(child);
        if (child->GetType() != ShapeKind::Path)
            continue;
        if (!first)
            first.reset(static_cast<PathShape*>(member.release()));
        else
            first->AppendPath(*static_cast<PathShape*>(child));
    }
    if (first)
        first->invalidate();
    return first;
}
} // namespace

TextShape::TextShape() = default;
TextShape::~TextShape() = default;

PathShape* TextShape::GetPath()
{
    if (!outline || (cacheFlags & OutlineStale)) {
        BuildOutline();
        cacheFlags &= quint8(~OutlineStale);
    } else if (!(useBackupPath && backupPath)) {
        // A layer given after the outline was made (an import gives out its
        // layers last) is the outline's too, as a new build would make it.
        outline->cutSetting = cutSetting;
    }
    return outline.get();
}

void TextShape::CopyFrom(const TextShape& s)
{
    CopyBase(s);
    font = s.font;
    height = s.height;
    letterSpacing = s.letterSpacing;
    lineSpacing = s.lineSpacing;
    alignH = s.alignH;
    alignV = s.alignV;
    evalMode = s.evalMode;
    italic = s.italic;
    bold = s.bold;
    weld = s.weld;
    bendDistort = s.bendDistort;
    rightToLeft = s.rightToLeft;
    oldWidth = s.oldWidth;
    oldCentering = s.oldCentering;
    forceUpperCase = s.forceUpperCase;
    maxWidth = s.maxWidth;
    squeeze = s.squeeze;
    ignoreEmptyVars = s.ignoreEmptyVars;
    bendHandleValid = s.bendHandleValid;
    bendEnabled = s.bendEnabled;
    bendActive = s.bendActive;
    bendPX = s.bendPX;
    bendPY = s.bendPY;
    variableOffset = s.variableOffset;
    referenceSize = s.referenceSize;
    fitScale = s.fitScale;
    fitScaleStale = s.fitScaleStale;
    useBackupPath = s.useBackupPath;
    missingFontName = s.missingFontName;
    missingFontFlags = s.missingFontFlags;
    text = s.text;
    lineCount = s.lineCount;
    backupPath.reset(s.backupPath ? static_cast<PathShape*>(s.backupPath->Clone()) : nullptr);
    outline.reset(s.outline ? static_cast<PathShape*>(s.outline->Clone()) : nullptr);
    lastMeasure.reset();
    cacheFlags = quint8((cacheFlags & ~OutlineStale) | (s.cacheFlags & OutlineStale));
}

Shape* TextShape::Clone(CloneObserver* observer) const
{
    auto* copy = new TextShape;
    copy->CopyFrom(*this);
    if (observer)
        observer->cloned(copy, this);
    return copy;
}

void TextShape::Update()
{
    PathShape* path = GetPath();
    const XForm world = GetWorldTransform();
    path->transform = world;
    if (!path->prims.isEmpty()) {
        // The bounds depend on the outline and the frame only: an outline
        // measured in a frame of the same bits (a build measures it in the
        // text's own frame, the world's without a group above) is not measured again.
        const bool own = !(useBackupPath && backupPath);
        if (own && measuredInFrame(*path)) {
            path->bounds = lastMeasure->bounds;
            path->controlBounds = lastMeasure->controlBounds;
        } else {
            path->Update();
            if (own)
                rememberMeasure(*path);
        }
        bounds = path->bounds;
        controlBounds = path->controlBounds;
    } else {
        const Point2 at{world.dx, world.dy};
        bounds = Rect2::fromCorners(at, at);
        controlBounds = bounds;
    }
}

void TextShape::AddOutputBounds(const XForm& extra, Rect2& acc, bool& started, bool ignoreOutputFlag,
                                bool ignoreFrameFlag)
{
    PathShape* path = GetPath();
    if (path->prims.isEmpty())
        return;
    path->transform = GetWorldTransform();
    path->AddOutputBoundsWith(cutSetting, extra, acc, started, ignoreOutputFlag, ignoreFrameFlag);
}

void TextShape::FindSnap(const Point2& pt, float radius, QList<SnapPoint>& snaps, int options)
{
    if ((stateFlags & Locked) && (options & 0x4000))
        return;
    PathShape* path = GetPath();
    if (!path)
        return;
    if (attachedPath)
        path->transform = GetWorldTransform();
    path->controlBounds = controlBounds;
    path->FindSnap(pt, radius, snaps, options);
}

void TextShape::SetTransform(const XForm& xf)
{
    transform = xf;
    if (attachedPath) {
        transform.dx = 0.0f; // a text on a path takes its position from the path
        transform.dy = 0.0f;
    }
    if (backupPath)
        backupPath->transform = transform;
    invalidate();
}

void TextShape::Translate(const Point2& offset)
{
    if (attachedPath)
        return;
    transform.dx += offset.x;
    transform.dy += offset.y;
    if (backupPath)
        backupPath->Translate(offset);
    translated(offset);
}

void TextShape::NotifyDependents()
{
    if (outline)
        outline->transform = GetWorldTransform();
    fitScaleStale = true;
    Shape::NotifyDependents();
}

namespace {
enum TextRow { RowMaxWidth = 3, RowSqueeze = 4, RowIgnoreEmptyVars = 5 };
} // namespace

bool TextShape::PropertyInfo(int row, ShapePropertyInfo& info) const
{
    if (row < RowMaxWidth)
        return Shape::PropertyInfo(row, info);
    info.index = row;
    info.flag = false;
    auto tr = [](const char* s) { return QCoreApplication::translate("TextShape", s); };
    switch (row) {
    case RowMaxWidth:
        info.name = tr("Max Width");
        info.toolTip = tr("Text will begin scaling if the length exceeds this, use zero for no limit.");
        info.kind = PropertyLength;
        info.minimum = 0.0f;
        info.maximum = FLT_MAX;
        info.step = 1.0f;
        return true;
    case RowSqueeze:
        info.name = tr("Squeeze");
        info.toolTip = tr("When scaling, squeeze the text (horizontal only) or scale in both directions.");
        break;
    case RowIgnoreEmptyVars:
        info.name = tr("Ignore Empty Vars");
        info.toolTip = tr("If a variable text field is blank, remove the previous or following newline, if present.");
        break;
    default:
        return false;
    }
    info.kind = PropertyBool;
    info.minimum = 0;
    info.maximum = 1;
    info.step = 1;
    return true;
}

bool TextShape::GetPropertyFloat(int row, float& value) const
{
    if (row != RowMaxWidth)
        return Shape::GetPropertyFloat(row, value);
    value = maxWidth;
    return true;
}

bool TextShape::GetPropertyInt(int row, int& value) const
{
    if (row == RowSqueeze)
        value = squeeze ? 1 : 0;
    else if (row == RowIgnoreEmptyVars)
        value = ignoreEmptyVars ? 1 : 0;
    else
        return Shape::GetPropertyInt(row, value);
    return true;
}

bool TextShape::SetPropertyFloat(int row, float value)
{
    if (row != RowMaxWidth)
        return Shape::SetPropertyFloat(row, value);
    maxWidth = value;
    invalidate();
    invalidateOwner();
    return true;
}

bool TextShape::SetPropertyInt(int row, int value)
{
    if (row == RowSqueeze)
        squeeze = value != 0;
    else if (row == RowIgnoreEmptyVars)
        ignoreEmptyVars = value != 0;
    else
        return Shape::SetPropertyInt(row, value);
    invalidate();
    invalidateOwner();
    return true;
}

void TextShape::SetText(const QString& str)
{
    text = str;
    text.replace(u'\t', u' ');
    lineCount = 1 + int(text.count(u'\n'));
    cacheFlags |= OutlineStale;
    NotifyDependents();
}

QString TextShape::DisplayText() const
{
    QString shown = text;
    if (evaluateVariableText()) {
        const int value = variableOffset + variableText().current;
        switch (evalMode) {
        case VariableTextDateTime: shown = evalDateTimeTemplate(text, QDateTime::currentDateTime()); break;
        case VariableTextMerge: shown = evalMergeTemplate(text, value, ignoreEmptyVars); break;
        case VariableTextSerial: shown = evalSerialTemplate(text, value); break;
        case VariableTextCutSetting: shown = evalCutSettingTemplate(text, cutSetting); break;
        default: break;
        }
    }
    return forceUpperCase ? shown.toUpper() : shown;
}

void TextShape::RegisterGeometry(GeometryPool& primPool, GeometryPool& vertPool)
{
    if (useBackupPath && backupPath)
        backupPath->registerGeometry(primPool, vertPool);
}

void TextShape::setUpFont()
{
    font.setPixelSize(int(referenceSize));
    font.setLetterSpacing(letterSpacing / 100.0 * referenceSize);
    font.setBold(bold);
    font.setItalic(italic);
}

float TextShape::FitScale()
{
    if (!fitScaleStale)
        return fitScale;
    fitScale = 1.0f;
    if (maxWidth != 0.0f && !squeeze) {
        setUpFont();
        for (const QString& line : DisplayText().split(u'\n')) {
            const float w = height / referenceSize * float(textPrefixWidth(font, line, -1));
            if (maxWidth > 0 && w > maxWidth)
                fitScale = std::min(fitScale, maxWidth / w);
        }
    }
    fitScaleStale = false;
    return fitScale;
}

void TextShape::LineOrigin(const QString& line, int i, Point2& origin, float& squeezeOut)
{
    setUpFont();
    const Mirror m = mirrorFlags();
    const double s = FitScale() * height / referenceSize;
    const double pitch = (1.0 + lineSpacing / 100.0) * font.lineSpacing();
    double w = 0.0;
    double k = 0.0;
    if (oldWidth || font.isShx()) {
        w = font.textWidth(line, -1);
    } else {
        double left = 0.0;
        w = font.tightWidth(line, left);
        k = oldCentering ? 0.0 : -left;
    }
    squeezeOut = 1.0f;
    if (maxWidth > 0 && maxWidth < w * s) {
        squeezeOut = float(maxWidth / (w * s));
        w *= squeezeOut;
        k *= squeezeOut;
    }
    double x = alignH == 1 ? -w / 2 : alignH == 2 ? -w : 0.0;
    x = (k + x) * s * sign(m.x);
    const int n = lineCount;
    const double b = alignV == 0 ? n * pitch : alignV == 1 ? n * pitch / 2 : 0.0;
    const double y = (b - (n - 1 - i) * pitch) * s * (m.y ? 1.0 : -1.0);
    origin = {float(x), float(y)};
}

float TextShape::CharWidth(const QString& str, int index)
{
    if (index < 0 || index >= str.size())
        return 0.0f;
    return height / referenceSize * FitScale()
        * (letterSpacing / 100.0f * referenceSize + float(font.charAdvance(str.at(index))));
}

void TextShape::AppendOutline(const QPainterPath& path, const Point2& scale, const XForm& xf)
{
    appendOutline(*outline, path, scale, xf, font.flags & TextFont::SingleLine);
}

void TextShape::AppendBentOutline(const QPainterPath& path, const Point2& scale, const XForm& xf,
                                  float baselineOffset, const Point2& centre)
{
    appendBentOutline(*outline, path, scale, xf, baselineOffset, centre);
}

void TextShape::AppendBentPath(const PathShape& source, const Point2& scale, const XForm& xf, float baselineOffset,
                               const Point2& centre)
{
    appendBentPath(*outline, source, scale, xf, baselineOffset, centre);
}

void TextShape::rememberMeasure(const PathShape& path)
{
    lastMeasure = Measure{path.GetWorldTransform(), path.bounds, path.controlBounds};
}

bool TextShape::measuredInFrame(const PathShape& path) const
{
    if (!lastMeasure)
        return false;
    const XForm frame = path.GetWorldTransform();
    return std::memcmp(&lastMeasure->frame, &frame, sizeof frame) == 0;
}

void TextShape::BuildOutline()
{
    outline.reset();
    lastMeasure.reset();
    if (useBackupPath && backupPath) {
        outline.reset(static_cast<PathShape*>(backupPath->Clone()));
        return;
    }
    setUpFont();
    caretSegments.clear();
    outline = std::make_unique<PathShape>();
    outline->cutSetting = cutSetting;

    // Bend: the circle through the chord's ends and the handle.
    bendActive = false;
    bendHandleValid = true;
    Point2 centre;
    if (bendEnabled && bendPY != 0.0f) {
        const float r = (bendPX * bendPX + bendPY * bendPY) / (2.0f * bendPY);
        if (std::fabs(r) > 0.001f && std::fabs(r) < 10000000.0f) {
            bendActive = true;
            centre = {0.0f, r};
        }
    } else if (!bendEnabled && bounds.w > 0) {
        bendPX = 0.45f * bounds.w;
        bendPY = 0.0f;
    }

    if (attachedPath) {
        layOutAlongPath();
        weldOutline();
        finishOutline();
        return;
    }

    const Mirror m = mirrorFlags();
    const float s = FitScale() * height / referenceSize;
    const Point2 scale{s * sign(m.x), s * (m.y ? 1.0f : -1.0f)};
    // A text of one line (most) is its only line: a split would copy it.
    const QString shown = DisplayText();
    const QStringList lines = shown.contains(u'\n') ? shown.split(u'\n') : QStringList(shown);
    lineCount = int(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        Point2 origin;
        float squeezeFactor = 1.0f;
        LineOrigin(lines[i], i, origin, squeezeFactor);
        if (bendActive && !bendDistort) {
            placeUprightLine(lines[i], origin, squeezeFactor, centre);
            continue;
        }
        if (font.isShx()) {
            // Stroke glyphs are drawn with y up already.
            const XForm shxXf(squeezeFactor * scale.x, 0.0f, 0.0f, -scale.y, origin.x, origin.y);
            const std::unique_ptr<PathShape> strokes = shxGlyphs(lines[i], shxXf);
            if (bendActive)
                AppendBentPath(*strokes, {1.0f, 1.0f}, XForm(), origin.y, centre);
            else
                outline->AppendPath(*strokes);
            continue;
        }
        const XForm lineXf(squeezeFactor, 0.0f, 0.0f, 1.0f, origin.x, origin.y);
        const QPainterPath glyphs = glyphsOf(font, lines[i]);
        if (bendActive)
            AppendBentOutline(glyphs, scale, lineXf, origin.y, centre);
        else
            AppendOutline(glyphs, scale, lineXf);
    }

    weldOutline();
    finishOutline();
}

void TextShape::finishOutline()
{
    outline->cutOrder = cutOrder;
    outline->powerScale = powerScale;
    outline->cacheFlags &= quint8(~OutlineStale);
    outline->transform = transform;
    outline->cacheFlags |= BoundsStale;
    outline->updateBounds();
    rememberMeasure(*outline);
    bounds = outline->bounds;
    if (!attachedPath && bounds.w > 0) {
        bendHandleValid = true;
        if (!bendEnabled) {
            bendPX = 0.45f * bounds.w;
            bendPY = 0.0f;
        }
    } else {
        bendHandleValid = false;
    }
}

void TextShape::layOutAlongPath()
{
    constexpr double pi = 3.14159265358979323846;
    const Mirror m = mirrorFlags();
    const float s = FitScale() * height / referenceSize;
    float ex = sign(m.x);
    float ey = sign(m.y);
    const float ox = sign(m.x);
    float oy = m.y ? 1.0f : -1.0f;
    const bool turned = m.x != m.y;
    if (turned) {
        oy = -oy;
        ex = -ex;
        ey = -ey;
    }

    PathWalker walker;
    walker.setPath(attachedPath);
    if (!walker.path)
        return;
    const float length = float(walker.path->PathLength(walker.path->transform));
    QString str = DisplayText();
    if (rightToLeft)
        std::reverse(str.begin(), str.end());
    const float w = float(font.advance(str, 0));
    const float q = (maxWidth > 0 && w * s > maxWidth) ? maxWidth / (w * s) : 1.0f;
    const float u = alignH == 2 ? length - w * s : alignH == 1 ? (length - w * s) / 2 : 0.0f;
    const float v = alignV == 0 ? -float(font.capHeight()) * s
                  : alignV == 1 ? -float(font.strikeOutPosInt()) * s
                                : 0.0f;

    // The transform of a glyph cell at p along the direction: scale, turn, place.
    auto cellTransform = [&](const Point2& p, const Point2& direction) {
        XForm rotation;
        rotation.setRotation(-float(std::atan2(direction.y, direction.x) + (turned ? pi : 0.0)));
        return XForm(ox, 0, 0, oy, 0, 0) * rotation * XForm(p);
    };
    auto addCaret = [&](const XForm& cell) {
        caretSegments.append({cell.map({0, v * oy}), cell.map({0, (v + height) * oy})});
    };

    if (str.isEmpty()) {
        walker.StepTransformed(u);
        Point2 p;
        Point2 direction;
        walker.GetDirection(p, direction);
        addCaret(cellTransform(p, direction));
        return;
    }
    float last = 0.0f;
    for (int k = 0; k < str.size(); ++k) {
        const float end = float(font.advance(str, k + 1)) * s * q + u;
        const float half = (letterSpacing / 100.0f * referenceSize + float(font.charAdvance(str.at(k)))) * s * q * 0.5f;
        if (!walker.StepTransformed(end - half - last))
            break;
        Point2 p;
        Point2 direction;
        walker.GetDirection(p, direction);
        const bool fits = walker.StepTransformed(half);
        last = end;
        const XForm cell = cellTransform(p, direction);
        addCaret(cell);
        const XForm glyph = XForm(Point2{half * (m.y ? 1.0f : -1.0f), v * oy}) * cellTransform(p - Point2{transform.dx, transform.dy}, direction);
        if (font.isShx())
            outline->AppendPath(*shxGlyphs(str.mid(k, 1), XForm(ex * s, 0, 0, -ey * s, 0, 0) * glyph));
        else
            AppendOutline(glyphsOf(font, str.mid(k, 1)), {ex * s, ey * s}, glyph);
        if (!fits)
            break;
    }
}

QPair<Point2, Point2> TextShape::CaretSegment(int index) const
{
    int i = index < 0 ? 0 : index >= text.size() ? int(text.size()) - 1 : index;
    if (i >= caretSegments.size())
        i = int(caretSegments.size()) - 1;
    if (i < 0)
        return caretSegments.size() == 1 ? caretSegments.first() : QPair<Point2, Point2>{};
    return caretSegments.at(i);
}

float TextShape::linePitch()
{
    setUpFont();
    return float((1.0 + lineSpacing / 100.0) * font.lineSpacing()) * height / referenceSize * FitScale();
}

float TextShape::bendRadius() const
{
    return bendActive ? (bendPX * bendPX + bendPY * bendPY) / (2.0f * bendPY) : 0.0f;
}

Point2 TextShape::CaretPosition(int index, bool toWorld)
{
    const QStringList lines = text.split(u'\n');
    int line = 0;
    while (line + 1 < lines.size() && index > lines[line].size()) {
        index -= int(lines[line].size()) + 1;
        ++line;
    }
    Point2 origin;
    float squeezeFactor = 1.0f;
    LineOrigin(lines[line], line, origin, squeezeFactor);
    const Mirror m = mirrorFlags();
    const double w = font.textWidth(lines[line], std::max(index, 0));
    const float x = origin.x + float(w) * height / referenceSize * FitScale() * squeezeFactor * sign(m.x);
    const float y = origin.y - 0.5f * linePitch() * (m.y ? 1.0f : -1.0f);
    const Point2 local{x, y};
    return toWorld ? transform.map(local) : local;
}

int TextShape::indexOnPath(const Point2& world) const
{
    int best = -1;
    float bestDistance = 0.0f;
    for (int k = 0; k < caretSegments.size(); ++k) {
        const float d = pointSegmentDistance(world, caretSegments[k].first, caretSegments[k].second);
        if (best < 0 || d < bestDistance) {
            best = k;
            bestDistance = d;
        }
    }
    if (best < 0)
        return -1;
    const Point2 along = caretSegments[best].second - caretSegments[best].first;
    const Point2 toPoint = world - caretSegments[best].first;
    int index = best + (toPoint.x * along.x + toPoint.y * along.y > 0 ? 1 : 0);
    if (rightToLeft)
        index = std::clamp(int(text.size()) - index, 0, std::max(int(text.size()) - 1, 0));
    return index;
}

int TextShape::IndexAtPoint(const Point2& world)
{
    GetPath(); // the layout (caret segments, bend) must be current
    if (attachedPath)
        return indexOnPath(world);
    const Point2 unbent = InverseTransform().map(world);
    Point2 local = unbent;
    const float r = bendRadius();
    if (bendActive)
        local.y = (unbent - Point2{0.0f, r}).length();

    const QStringList lines = text.split(u'\n');
    const Mirror m = mirrorFlags();
    const int n = int(lines.size());
    const float pitch = linePitch() / (height / referenceSize); // in font units, fit scale applied
    const float b = alignV == 0 ? n * pitch : alignV == 1 ? n * pitch / 2 : 0.0f;
    const float f = (m.y ? 1.0f : -1.0f) * height / referenceSize;
    int line = 0;
    for (int i = 0; i < n; ++i) {
        float y1 = (b - float(n - 1 - i) * pitch) * f;
        float y2 = (b - float(n - i) * pitch) * f;
        if (bendActive) {
            y1 = std::fabs(r - y1);
            y2 = std::fabs(r - y2);
        }
        if (local.y >= std::min(y1, y2) && local.y < std::max(y1, y2))
            line = i;
    }

    int index = 0;
    for (int i = 0; i < line; ++i)
        index += int(lines[i].size()) + 1;
    Point2 origin;
    float squeezeFactor = 1.0f;
    LineOrigin(lines[line], line, origin, squeezeFactor);
    float x = local.x;
    if (bendActive) {
        const float angle = std::atan2(unbent.x, r < 0 ? unbent.y - r : r - unbent.y);
        x = angle * std::fabs(r - origin.y);
    }
    const QString& str = lines[line];
    const float scale = squeezeFactor * sign(m.x) * height / referenceSize * FitScale();
    int nearest = 0;
    float nearestDistance = 0.0f;
    for (int j = 0; j <= str.size(); ++j) {
        const float d = std::fabs(origin.x + float(font.textWidth(str, j)) * scale - x);
        if (j == 0 || d < nearestDistance) {
            nearest = j;
            nearestDistance = d;
        }
    }
    if (rightToLeft)
        nearest = std::clamp(int(str.size()) - nearest, 0, std::max(int(str.size()) - 1, 0));
    return index + nearest;
}

int TextShape::IndexOnAdjacentLine(int index, int direction)
{
    const Mirror m = mirrorFlags();
    Point2 caret = CaretPosition(index, false);
    caret.y += float(direction) * linePitch() * (m.y ? 1.0f : -1.0f);
    const int found = IndexAtPoint(transform.map(caret));
    return found == -1 ? index : found;
}

void TextShape::placeUprightLine(const QString& line, const Point2& origin, float squeezeIn, const Point2& c)
{
    const Mirror m = mirrorFlags();
    const double s = FitScale() * height / referenceSize;
    double w = 0.0;
    double k = 0.0;
    if (oldWidth || font.isShx()) {
        w = font.textWidth(line, -1) * s;
    } else {
        double left = 0.0;
        w = font.tightWidth(line, left) * s;
        k = oldCentering ? 0.0 : -left * s;
    }
    const double g = (maxWidth > 0 && w > maxWidth) ? maxWidth / w : squeezeIn;
    const double a = alignH == 0 ? -w : alignH == 1 ? -w / 2 : 0.0;
    const double t = alignV == 0 ? -font.capHeight() * s : alignV == 1 ? -font.strikeOutPos() * s : 0.0;
    const double r0 = std::fabs(c.y - origin.y);
    const double radius = std::fabs(origin.y - t - c.y);
    if (r0 == 0.0)
        return; // no arc to follow
    const double d = rightToLeft ? -1.0 : 1.0;
    const int n = int(line.size());
    for (int step = 0; step < n; ++step) {
        const int idx = rightToLeft ? n - 1 - step : step;
        const double f = font.textWidth(line, idx + 1);
        const double advance = (font.charAdvanceF(line.at(idx)) + letterSpacing / 100.0 * referenceSize) * s * g;
        double angle = (f * s * g * d - advance * 0.5 * d + (a + k) * d) * sign(m.x) / r0;
        const double x = std::sin(angle) * radius + c.x;
        double y = 0.0;
        if (c.y < 0) {
            y = std::cos(angle) * radius + c.y;
        } else {
            y = c.y - std::cos(angle) * radius;
            angle = -angle;
        }
        // Pre-translation, flip to y up, rotation (counter-clockwise by the
        // angle: XForm's rotation turns the other way), placement.
        XForm rotation;
        rotation.setRotation(-float(angle * (m.x ? 1.0 : -1.0)));
        const XForm glyphXf = XForm(Point2{float(-advance / 2), float(-t)}) * XForm(sign(m.x), 0, 0, -1, 0, 0)
            * rotation * XForm(Point2{float(x), float(y)});
        if (font.isShx())
            outline->AppendPath(*shxGlyphs(line.mid(idx, 1), XForm(float(s), 0, 0, -float(s) * sign(m.y), 0, 0) * glyphXf));
        else
            AppendOutline(glyphsOf(font, line.mid(idx, 1)), {float(s), float(s) * sign(m.y)}, glyphXf);
    }
}

std::unique_ptr<PathShape> TextShape::shxGlyphs(const QString& str, const XForm& xf)
{
    std::unique_ptr<PathShape> strokes(font.shx.textToPath(str));
    strokes->SetTransform(xf);
    strokes->BakeTransform(0);
    return strokes;
}

void TextShape::weldOutline()
{
    if (interactiveDragActive() || textEditingActive())
        return; // too slow for every step of a drag or every keystroke
    if (!weld || (font.flags & (TextFont::Shx | TextFont::SingleLine)))
        return;
    // Without a routine nothing is welded: the area test would be thrown away.
    const TextWeldRoutine& unite = textWeldRoutine();
    if (!unite || std::fabs(outline->SignedArea()) <= 0.01f)
        return;
    std::unique_ptr<PathShape> welded = singlePath(unite(*outline));
    if (!welded)
        return;
    outline->updateBounds();
    welded->updateBounds();
    if (!acceptWeld(outline->bounds, welded->bounds))
        return;
    welded->cutSetting = cutSetting;
    outline = std::move(welded);
}

double textPrefixWidth(const TextFont& font, const QString& str, int n)
{
    const QString part = n <= 0 ? str : str.left(n);
    if (font.isShx())
        return font.textWidth(part, -1);
    double left = 0.0;
    return font.tightWidth(part, left);
}

bool acceptWeld(const Rect2& unwelded, const Rect2& welded)
{
    return !(0.75f * unwelded.w > welded.w) && !(0.75f * unwelded.h > welded.h);
}

namespace {
TextWeldRoutine& installedWeldRoutine()
{
    static TextWeldRoutine routine;
    return routine;
}
} // namespace

const SeamRegistration textWeldSeam("setTextWeldRoutine", [] { return bool(installedWeldRoutine()); });

void setTextWeldRoutine(TextWeldRoutine routine)
{
    installedWeldRoutine() = std::move(routine);
}

const TextWeldRoutine& textWeldRoutine()
{
    return installedWeldRoutine();
}
