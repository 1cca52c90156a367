#pragma once

#include "shapes/ParametricShape.h"
#include "shapes/Shape.h"
#include "shapes/text/TextFont.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPainterPath;
class GeometryPool;

// Lines of text drawn as glyph outlines: laid out by alignment and spacing,
// optionally limited to a width (squeezed or scaled), bent along an arc
// (distorted or upright glyphs), welded into one outline, and filled from
// variable data. The outline is rebuilt lazily after every change.
//
// As a parametric shape its size is its height only.
class TextShape : public Shape, public ParametricShape
{
public:
    TextShape();
    ~TextShape() override;

    ShapeKind GetType() const override { return ShapeKind::Text; }
    PathShape* GetPath() override;
    bool IsClosed() override { return true; }
    Shape* Clone(CloneObserver* observer = nullptr) const override;
    void Update() override;
    void AddOutputBounds(const XForm& extra, Rect2& acc, bool& started, bool ignoreOutputFlag,
                         bool ignoreFrameFlag) override;
    void FindSnap(const Point2& pt, float radius, QList<SnapPoint>& snaps, int options) override;
    void SetTransform(const XForm& xf) override;
    void Translate(const Point2& offset) override;
    bool IsFillable() override { return !font.isShx(); }
    void NotifyDependents() override;
    Shape* AttachedShape() const override { return attachedPath; }
    void SetAttachedShape(Shape* shape) override { attachedPath = shape; }
    // A copy in an array or duplicate shows the value n further on.
    void AdvanceSerials(int n) override { variableOffset += n; }

    // Rows 3 to 5: "Max Width" (length), "Squeeze", "Ignore Empty Vars".
    int PropertyCount() const override { return 6; }
    bool PropertyInfo(int row, ShapePropertyInfo& info) const override;
    bool GetPropertyFloat(int row, float& value) const override;
    bool GetPropertyInt(int row, int& value) const override;
    bool SetPropertyFloat(int row, float value) override;
    bool SetPropertyInt(int row, int value) override;

    Point2 GetSize() const override { return {0.0f, height}; }
    void SetSize(const Point2& size) override { height = size.y; }
    bool IsSizeBased() const override { return false; }

    void CopyFrom(const TextShape& source);
    // Tabs become blanks; marks the outline stale.
    void SetText(const QString& str);
    // The text as drawn: evaluated by evalMode while evaluation is on, upper
    // case when forced.
    QString DisplayText() const;
    // Enters the backup outline's lists in the document's geometry pools
    // while the text shows it (its font is missing). The document calls this
    // while geometry sharing is on.
    void RegisterGeometry(GeometryPool& primPool, GeometryPool& vertPool);
    // The uniform scale that fits every line into maxWidth (squeeze off).
    float FitScale();
    // Origin of line i in local millimetres and its horizontal squeeze.
    void LineOrigin(const QString& line, int i, Point2& origin, float& squeeze);
    void BuildOutline();
    // The font at the shape's reference size, spacing and style, as the
    // layout measures it; CharWidth needs it, as does an outline build.
    void setUpFont();
    // Advance of the character at index in millimetres; 0 past the end (the
    // font set up).
    float CharWidth(const QString& str, int index);
    // Caret support for the text tool. The caret before character index (of
    // the text as typed), half a line pitch above its baseline; local
    // coordinates unless toWorld.
    Point2 CaretPosition(int index, bool toWorld);
    // The caret index nearest to a world point: the line whose band holds it,
    // then the nearest character boundary; -1 for a text on a path without
    // caret segments.
    int IndexAtPoint(const Point2& world);
    // The index one line up (direction -1) or down (+1) from index.
    int IndexOnAdjacentLine(int index, int direction);
    // The caret segment of a text on a path for the character at index
    // (clamped); the zero segment when there is none.
    QPair<Point2, Point2> CaretSegment(int index) const;

    // Glyph outlines into the generated outline (straight, or bent around the
    // circle at centre for a baseline at baselineOffset).
    void AppendOutline(const QPainterPath& path, const Point2& scale, const XForm& xf);
    void AppendBentOutline(const QPainterPath& path, const Point2& scale, const XForm& xf, float baselineOffset,
                           const Point2& centre);
    void AppendBentPath(const PathShape& source, const Point2& scale, const XForm& xf, float baselineOffset,
                        const Point2& centre);

    TextFont font;
    float height = 10.0f;
    float letterSpacing = 0.0f; // percent of the height
    float lineSpacing = 0.0f;   // percent of the font's line spacing
    qint32 alignH = 0;          // 0 left, 1 centre, 2 right
    qint32 alignV = 0;          // 0 top, 1 middle, 2 bottom
    qint32 evalMode = 0;
    bool italic = false;
    bool bold = false;
    bool weld = true;
    bool bendDistort = false;
    bool rightToLeft = false;
    bool oldWidth = false;
    bool oldCentering = false;
    bool forceUpperCase = false;
    float maxWidth = 0.0f; // 0 or less: no limit
    bool squeeze = true;
    bool ignoreEmptyVars = false;
    bool bendHandleValid = false;
    bool bendEnabled = false;
    bool bendActive = false;
    float bendPX = 100.0f;
    float bendPY = 0.0f;
    qint32 variableOffset = 0;
    float referenceSize = 4096.0f;
    float fitScale = 1.0f;
    bool fitScaleStale = true;
    Shape* attachedPath = nullptr; // not owned
    bool useBackupPath = false;
    std::unique_ptr<PathShape> backupPath;
    QString missingFontName;
    qint32 missingFontFlags = 0;
    QString text;
    qint32 lineCount = 0;
    QList<QPair<Point2, Point2>> caretSegments;

private:
    // The stroke-font glyphs of str with xf baked in.
    std::unique_ptr<PathShape> shxGlyphs(const QString& str, const XForm& xf);
    // One line pitch in millimetres (fit scale applied).
    float linePitch();
    // The bend centre's y while the text is bent (0 otherwise).
    float bendRadius() const;
    int indexOnPath(const Point2& world) const;
    // Upright glyphs along the arc of centre c for one line.
    void placeUprightLine(const QString& line, const Point2& origin, float squeezeIn, const Point2& c);
    void weldOutline();
    // Glyphs centred on the attached shape's outline, one caret segment each.
    void layOutAlongPath();
    // Layer, order, power, transform and bounds of the new outline; the bend handle.
    void finishOutline();
    // The outline's bounds as last measured and the world frame they were
    // measured in: the same outline in a frame of the same bits measures the
    // same, so a text whose group is measured again is not measured again.
    // Forgotten whenever the outline is made anew.
    struct Measure {
        XForm frame;
        Rect2 bounds;
        Rect2 controlBounds;
    };
    void rememberMeasure(const PathShape& path);
    bool measuredInFrame(const PathShape& path) const;
    std::optional<Measure> lastMeasure;

    std::unique_ptr<PathShape> outline;
};

// Width of the first n characters (all when n <= 0) in font units: the
// tight ink width for outline fonts.
double textPrefixWidth(const TextFont& font, const QString& str, int n);

// Whether a weld result keeps at least 75 % of the unwelded outline's size
// in both directions.
bool acceptWeld(const Rect2& unwelded, const Rect2& welded);

// How a text unites its overlapping glyph outlines. The union runs on the
// polygon offset engine of shapeops/, above the shapes, so the program
// installs it at start-up (installTextWeld, PathOffsetter.h). The routine
// borrows the outline and returns a new path or group, or null; it keeps
// curves. With none installed a text keeps its glyphs unwelded.
using TextWeldRoutine = std::function<std::unique_ptr<Shape>(PathShape& outline)>;
void setTextWeldRoutine(TextWeldRoutine routine);
const TextWeldRoutine& textWeldRoutine();

// Set by the canvas tools while the user drags shapes or nodes; text shapes
// skip their (slow) weld while it is set. Off before the global state exists
// (asking never creates it).
bool interactiveDragActive();
void setInteractiveDragActive(bool on);
// Set while the text tool places or edits a text (the main window's
// text-editing switch); text shapes skip their weld meanwhile. Off before the
// global state exists.
bool textEditingActive();
void setTextEditingActive(bool on);
