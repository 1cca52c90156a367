#pragma once

#include <QDialog>
#include <QImage>
#include <QList>
#include <QPixmap>

#include <functional>
#include <memory>

class QGraphicsPixmapItem;
class QGraphicsScene;
class Shape;
struct ShapeImageRenderer;

namespace Ui {
class ConvertToBitmapDialog;
}

// Convert to Bitmap: how the selected shapes are drawn into one image
// (outlines, everything filled, or as their layers cut) and at what
// resolution, with a preview of the rendering. The resolution is kept
// within what one image can hold (at most 2^30 pixels, no side above 32768
// pixels, at most 2000 DPI); a size the renderer cannot allocate shows why
// in the preview, lowers the maximum to it and disables OK and Cancel until
// a working resolution is chosen.
class ConvertToBitmapDialog : public QDialog
{
    Q_OBJECT
public:
    enum RenderType { Outlines = 0, FillAll = 1, UseCutSettings = 2 };
    using Renderer = std::function<QImage(ShapeImageRenderer&, const QList<Shape*>&)>;

    static constexpr int MinimumDpi = 10;

    explicit ConvertToBitmapDialog(QWidget* parent = nullptr);
    ~ConvertToBitmapDialog() override;

    // The settings (the caller's; the dialog writes their DPI and render
    // mode) and the shapes to render (not owned). Renders the first preview.
    void setup(ShapeImageRenderer* settings, const QList<Shape*>& shapes);
    // The largest DPI for a rendering of w by h millimetres; a side of 0
    // counts as one pixel at dpi.
    static int maximumDpi(double width, double height, int dpi);
    // Replaces the renderer of the previews (tests count the renderings).
    void setRenderer(Renderer render) { renderer = std::move(render); }

    void setDPI(int value);
    void setMaxDPI(int value);
    void renderPreview();
    void updatePreview();

    // What the preview shows (the rendering, or the message), unscaled.
    const QPixmap& previewPixmap() const { return pixmap; }

private slots:
    void on_sliderDPI_valueChanged(int value);
    void on_sbDPI_valueChanged(int value);
    void on_rbRender_FillAll_clicked();
    void on_rbRender_NoFill_clicked();
    void on_rbRender_UseCuts_clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void renderTypeFromButtons();
    void showUnrenderable();

    std::unique_ptr<Ui::ConvertToBitmapDialog> ui;
    QList<Shape*> shapes;
    ShapeImageRenderer* settings = nullptr;
    QPixmap pixmap;
    QGraphicsScene* scene = nullptr;
    QGraphicsPixmapItem* item = nullptr;
    // hook-default: renderShapesToImage
    Renderer renderer;
};
