#pragma once

#include "shapes/Shape.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <memory>

class CutSetting;

// The symbology and its encoder options; editors and undo steps copy it whole.
struct BarCodeSymbolSettings {
    qint32 barCodeType = 58; // zint symbology number, or a marker type from 256
    qint32 option1 = -1;
    qint32 option2 = 0;
    qint32 option3 = 0;
    bool showText = true;
    bool processControlChars = false;
    qint32 inputMode = 0; // zint: 0 bytes, 1 UTF-8, 2 GS1

    bool operator==(const BarCodeSymbolSettings&) const = default;
};

// A one-dimensional barcode, a two-dimensional code or a fiducial marker. The
// content (fixed, or a template evaluated on every rebuild) is encoded into
// filled rectangles, plus text outlines where the symbology prints text, and
// scaled to the shape's width; the height follows the symbol's proportions.
class BarCodeShape : public Shape
{
public:
    BarCodeShape();
    ~BarCodeShape() override;

    ShapeKind GetType() const override { return ShapeKind::BarCode; }
    PathShape* GetPath() override;
    bool IsClosed() override { return true; }
    Shape* Clone(CloneObserver* observer = nullptr) const override;
    void Update() override;
    void AddOutputBounds(const XForm& extra, Rect2& acc, bool& started, bool ignoreOutputFlag,
                         bool ignoreFrameFlag) override;
    void FindSnap(const Point2& pt, float radius, QList<SnapPoint>& snaps, int options) override;
    bool IsVector() const override { return false; }
    bool IsFillable() override { return true; }
    void NotifyDependents() override;
    // A copy in an array or duplicate encodes the value n further on.
    void AdvanceSerials(int n) override;

    // Width and height in local millimetres; the height gives way to the
    // symbol's proportions on the next rebuild.
    void SetSize(const Point2& size);
    // Takes the type's default options where it offers them, 0 otherwise.
    void SetBarCodeType(int type);
    void setVariableMode(int mode);
    // The serial or merge row offset of this barcode; rebuilds on the next draw.
    void setVariableOffset(int offset);

    // The bytes to encode now: the template evaluated by the mode, control
    // character names replaced when asked (not in GS1 mode).
    QByteArray ResolveContent() const;
    // The symbol as SVG text, empty on failure (lastError says why).
    QByteArray GenerateSvg(const QByteArray& bytes);
    void RegenerateOutline();

    // Gives the shape a logo outline with its own layer (both owned).
    void setLogo(PathShape* path, CutSetting* setting);
    PathShape* logoPath() const { return logo.get(); }
    CutSetting* logoCutSetting() const { return logoSetting.get(); }

    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    QByteArray content;
    qint32 textEval = 0;
    qint32 variableOffset = 0;
    BarCodeSymbolSettings symbol;
    QString lastError;

    // "<NUL>" ... "<US>" to the characters 0 to 31.
    static const QMap<QString, QChar>& controlCharNames();

private:
    // Replaces the control-character names of text.
    static QString replaceControlNames(const QString& text);
    PathShape* fallbackCross() const;

    std::unique_ptr<PathShape> outline;
    std::unique_ptr<PathShape> logo;
    std::unique_ptr<CutSetting> logoSetting;
};
