#include "shapes/BarCodeShape.h"

#include "shapes/BarCodeSvg.h"
#include "shapes/BarCodeTypeInfo.h"
#include "cutsettings/CutSetting.h"
#include "base/DebugLogFlag.h"
#include "shapes/path/PathShape.h"
#include "shapes/text/VariableTextEval.h"
#include "shapes/text/VariableText.h"

#include <QDebug>

#include <cmath>

BarCodeShape::BarCodeShape() = default;

// The outline first, then the logo's layer and the logo (members in reverse order).
BarCodeShape::~BarCodeShape()
{
    outline.reset();
    logoSetting.reset();
    logo.reset();
}

const QMap<QString, QChar>& BarCodeShape::controlCharNames()
{
    static const QMap<QString, QChar> names = [] {
        const char* list[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
                              "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                              "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
        QMap<QString, QChar> map;
        for (int i = 0; i < 32; ++i)
            map.insert(QStringLiteral("<%1>").arg(QLatin1String(list[i])), QChar(i));
        return map;
    }();
    return names;
}

PathShape* BarCodeShape::GetPath()
{
    if (!outline || (cacheFlags & OutlineStale)) {
        RegenerateOutline();
        cacheFlags &= quint8(~OutlineStale);
    }
    return outline.get();
}

// The clone rebuilds its own outline; the logo and its layer are copied so
// that a duplicated barcode keeps its logo.
Shape* BarCodeShape::Clone(CloneObserver* observer) const
{
    auto* copy = new BarCodeShape;
    copy->CopyBase(*this);
    copy->halfWidth = halfWidth;
    copy->halfHeight = halfHeight;
    copy->content = content;
    copy->textEval = textEval;
    copy->variableOffset = variableOffset;
    copy->symbol = symbol;
    if (logo) {
        auto* setting = logoSetting ? new CutSetting(*logoSetting) : nullptr;
        auto* path = static_cast<PathShape*>(logo->Clone());
        path->cutSetting = setting;
        copy->setLogo(path, setting);
    }
    if (observer)
        observer->cloned(copy, this);
    return copy;
}

namespace {
std::array<Point2, 4> corners(float hw, float hh)
{
    return {Point2{-hw, -hh}, Point2{hw, -hh}, Point2{-hw, hh}, Point2{hw, hh}};
}
} // namespace

void BarCodeShape::Update()
{
    const XForm world = GetWorldTransform();
    const auto c = corners(halfWidth, halfHeight);
    Rect2 r = Rect2::fromCorners(world.map(c[0]), world.map(c[0]));
    for (const Point2& p : c)
        r.include(world.map(p));
    bounds = r;
    controlBounds = r;
}

void BarCodeShape::AddOutputBounds(const XForm& extra, Rect2& acc, bool& started, bool ignoreOutputFlag,
                                   bool ignoreFrameFlag)
{
    if (!cutSetting || (!ignoreFrameFlag && !cutSetting->frame) || (!ignoreOutputFlag && !cutSetting->doOutput))
        return;
    const XForm m = GetWorldTransform() * extra;
    for (const Point2& p : corners(halfWidth, halfHeight)) {
        if (!started) {
            acc = Rect2::fromCorners(m.map(p), m.map(p));
            started = true;
        } else {
            acc.include(m.map(p));
        }
    }
}

void BarCodeShape::FindSnap(const Point2&, float, QList<SnapPoint>&, int options)
{
    if ((stateFlags & Locked) && (options & 0x4000))
        return;
    updateBounds();
}

void BarCodeShape::NotifyDependents()
{
    if (outline)
        outline->transform = transform;
    Shape::NotifyDependents();
}

void BarCodeShape::AdvanceSerials(int n)
{
    variableOffset += n;
    invalidateOwner();
    invalidate();
}

void BarCodeShape::SetSize(const Point2& size)
{
    halfWidth = size.x / 2;
    halfHeight = size.y / 2;
    invalidate();
    invalidateOwner();
}

void BarCodeShape::SetBarCodeType(int type)
{
    symbol.barCodeType = type;
    const auto& table = barCodeTypes();
    const auto it = table.find(type);
    if (it != table.end()) {
        symbol.option1 = it->option1.enabled ? it->option1.defaultValue : 0;
        symbol.option2 = it->option2.enabled ? it->option2.defaultValue : 0;
        symbol.option3 = it->option3.enabled ? it->option3.defaultValue : 0;
    }
    invalidate();
    invalidateOwner();
}

void BarCodeShape::setVariableMode(int mode)
{
    textEval = mode;
    invalidateOwner();
    invalidate();
}

void BarCodeShape::setVariableOffset(int offset)
{
    variableOffset = offset;
    invalidateOwner();
    invalidate();
}

QString BarCodeShape::replaceControlNames(const QString& text)
{
    const auto& names = controlCharNames();
    QString out;
    QString token;
    bool inToken = false;
    for (const QChar c : text) {
        if (!inToken) {
            if (c == u'<') {
                token = c;
                inToken = true;
            } else {
                out += c;
            }
            continue;
        }
        token += c;
        const auto name = c == u'>' ? names.find(token) : names.end();
        if (name != names.end()) {
            out += name.value();
            token.clear();
            inToken = false;
        } else if (token.size() > 5) {
            out += token;
            token.clear();
            inToken = false;
        }
    }
    return out + token;
}

QByteArray BarCodeShape::ResolveContent() const
{
    QString text = QString::fromUtf8(content);
    const int value = variableOffset + variableText().current;
    switch (textEval) {
    case VariableTextDateTime: text = evalDateTimeTemplate(text, QDateTime::currentDateTime()); break;
    case VariableTextMerge: text = evalMergeTemplate(text, value, false); break;
    case VariableTextSerial: text = evalSerialTemplate(text, value); break;
    default: break;
    }
    if (symbol.processControlChars && symbol.inputMode != 2)
        text = replaceControlNames(text);
    return text.toUtf8();
}

QByteArray BarCodeShape::GenerateSvg(const QByteArray& bytes)
{
    const BarCodeTypeInfo info = barCodeTypeInfo(symbol.barCodeType);
    const BarCodeSvgResult result =
        info.isMarker() ? markerBarCodeSvg(bytes, info.markerDictionary)
                        : zintBarCodeSvg(bytes, symbol.barCodeType, symbol.option1, symbol.option2, symbol.option3,
                                         symbol.showText, symbol.inputMode);
    if (result.svg.isEmpty())
        lastError = result.error;
    return result.svg;
}

PathShape* BarCodeShape::fallbackCross() const
{
    auto* cross = new PathShape;
    QList<PathVert>& v = cross->verts.edit();
    v = {PathVert({-halfWidth, -halfHeight}), PathVert({halfWidth, halfHeight}), PathVert({halfWidth, -halfHeight}),
         PathVert({-halfWidth, halfHeight})};
    cross->prims.edit() = {PathPrim(PathPrim::Line, 0, 1), PathPrim(PathPrim::Line, 2, 3)};
    return cross;
}

void BarCodeShape::RegenerateOutline()
{
    if (!outline) {
        outline = std::make_unique<PathShape>();
        outline->transform = GetWorldTransform();
        outline->cutSetting = cutSetting;
    }
    outline->ClearGeometry();

    QByteArray bytes = ResolveContent();
    if (bytes.isEmpty())
        bytes = " ";
    const QByteArray svg = GenerateSvg(bytes);
    std::unique_ptr<PathShape> symbolPath;
    if (!svg.isEmpty()) {
        symbolPath.reset(importBarCodeSvg(svg));
        if (!symbolPath && debugLogFlag())
            qDebug().noquote() << "Error loading generated barcode SVG" << QString::fromUtf8(svg);
    }

    halfHeight = halfWidth;
    if (!symbolPath)
        symbolPath.reset(fallbackCross());
    symbolPath->updateBounds();
    const Rect2 b = symbolPath->bounds;
    // A symbol without extent (or a zero-width shape's cross) would give
    // infinite or NaN scales: keep the square then.
    if (b.w > 0 && b.h > 0 && std::isfinite(b.w) && std::isfinite(b.h)) {
        halfHeight = halfWidth / (b.w / b.h);
        XForm place(Point2{-(b.w / 2 + b.x), -(b.h / 2 + b.y)});
        place.scale(2 * halfWidth / b.w, 2 * halfHeight / b.h);
        symbolPath->transform = place;
        symbolPath->BakeTransform(0);
    }
    outline->AppendPath(*symbolPath);

    outline->cutSetting = cutSetting;
    outline->cutOrder = cutOrder;
    outline->powerScale = powerScale;
    outline->cacheFlags &= quint8(~OutlineStale);
    outline->transform = GetWorldTransform();
    outline->cacheFlags |= BoundsStale | ControlBoundsStale;
    outline->updateBounds();
    bounds = outline->bounds;
    controlBounds = outline->bounds;
}

void BarCodeShape::setLogo(PathShape* path, CutSetting* setting)
{
    logo.reset(path);
    logoSetting.reset(setting);
}
