#include "widgets/AspectQLabel.h"

#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int hintWidth = 100;
constexpr int minimumHintWidth = 16;
constexpr double aspectTolerance = 0.001;

} // namespace

AspectQLabel::AspectQLabel(QWidget* parent) : QLabel(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AspectQLabel::setAspectFromSize(QSize size)
{
    if (size.width() <= 0)
        return;
    const double r = double(size.height()) / size.width();
    if (std::abs(r - ratio) > aspectTolerance) {
        ratio = r;
        updateGeometry();
    }
}

void AspectQLabel::setSourcePixmap(const QPixmap& pixmap)
{
    pixmapGenerator = {};
    sourcePixmap = pixmap;
    setAspectFromSize(pixmap.size());
    rescalePixmap();
}

void AspectQLabel::setScaledPixmap(const QPixmap& pixmap)
{
    pixmapGenerator = {};
    QPixmap copy = pixmap;
    copy.setDevicePixelRatio(devicePixelRatioF());
    setAspectFromSize(pixmap.size());
    setPixmap(copy);
}

void AspectQLabel::setPixmapGenerator(PixmapGenerator generator)
{
    sourcePixmap = QPixmap();
    pixmapGenerator = std::move(generator);
    if (pixmapGenerator && width() > 1 && height() > 1)
        setPixmap(pixmapGenerator(size()));
}

void AspectQLabel::rescalePixmap()
{
    if (!sourcePixmap.isNull() && width() >= 2)
        setPixmap(sourcePixmap.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QSize AspectQLabel::sizeHint() const
{
    return {hintWidth, std::max(1, int(hintWidth * ratio))};
}

QSize AspectQLabel::minimumSizeHint() const
{
    return {minimumHintWidth, std::max(1, int(minimumHintWidth * ratio))};
}

int AspectQLabel::heightForWidth(int width) const
{
    return int(width * ratio);
}

void AspectQLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (pixmapGenerator) {
        if (width() >= 2 && height() >= 2)
            setPixmap(pixmapGenerator(size()));
    } else if (!sourcePixmap.isNull()) {
        rescalePixmap();
    }
}
