#pragma once

#include <QLabel>
#include <QPixmap>

#include <functional>

// A picture label that keeps the picture's height-to-width ratio: layouts
// give it the height that matches its width, and it shows its source
// picture (or what its generator renders) at its own size.
class AspectQLabel : public QLabel
{
    Q_OBJECT
public:
    using PixmapGenerator = std::function<QPixmap(QSize)>;

    explicit AspectQLabel(QWidget* parent = nullptr);

    double aspect() const { return ratio; }
    // Adopts height / width when it differs by more than 0.001.
    void setAspectFromSize(QSize size);
    // Shown scaled to the label's size; drops the generator.
    void setSourcePixmap(const QPixmap& pixmap);
    // Shown as it is; drops the generator, keeps the source picture.
    void setScaledPixmap(const QPixmap& pixmap);
    // Renders the shown picture for the label's size from now on; clears the source picture.
    void setPixmapGenerator(PixmapGenerator generator);
    void rescalePixmap();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    double ratio = 0.5;
    QPixmap sourcePixmap;
    PixmapGenerator pixmapGenerator;
};
