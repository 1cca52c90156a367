#pragma once

#include "widgets/BitmapInteractionWidget.h"

// The machine bed with a 10 mm grid and the alignment pattern as a rectangle
// that a left drag moves and Control+wheel scales; the view itself neither
// pans nor zooms. Sizes are bed millimetres; the centre has y up from the
// bed's bottom edge, the picture y down from its top.
class PatternScaleWidget : public BitmapInteractionWidget
{
    Q_OBJECT
public:
    explicit PatternScaleWidget(QWidget* parent = nullptr);

    // Only with both sides positive: centres the pattern and fits the view.
    void setBedSize(const Point2& size);
    // A bed background of that resolution (grey), when the bed is known.
    void setOverlayResolution(double pixelsPerMm, int qualityStep, int pixelSpan);
    // Each fraction of the bed is kept within 0.01 and 1.
    void setPatternScale(double x, double y);
    void setPatternCenter(const Point2& centerMm);
    void setPatternImage(const QImage& picture);

    Point2 bedSize() const { return bed; }
    double patternScaleX() const { return scaleX; }
    double patternScaleY() const { return scaleY; }
    Point2 patternCenter() const { return centre; }

signals:
    void patternScaleChanged(double scale);
    void patternPositionChanged(Point2 centerMm);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QRectF patternRect() const; // picture coordinates
    QSizeF patternSize() const;
    Point2 clampedCentre(const Point2& wanted, const QSizeF& size) const;
    QPointF toWorld(const QPointF& widgetPoint) const;
    void drawGrid(QPainter& painter) const;
    void drawPattern(QPainter& painter) const;

    Point2 bed{0.0f, 0.0f};
    double scaleX = 0.8;
    double scaleY = 0.8;
    Point2 centre{0.0f, 0.0f};
    double previewPixelsPerMm = 0.0;
    QPixmap background;
    QPixmap patternPicture;
    bool dragging = false;
    QPointF pressWorld;
    Point2 centreAtPress{0.0f, 0.0f};
};
