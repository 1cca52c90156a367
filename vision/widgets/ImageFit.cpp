#include "widgets/ImageFit.h"

namespace {

template <typename Picture>
Picture fit(const Picture& picture, QSize size, bool smooth)
{
    if (size.isEmpty() || size == picture.size())
        return picture;
    return picture.scaled(size, Qt::KeepAspectRatio, smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
}

} // namespace

QImage scaleImageToFit(const QImage& image, QSize size, bool smooth)
{
    return fit(image, size, smooth);
}

QPixmap scalePixmapToFit(const QPixmap& pixmap, QSize size, bool smooth)
{
    return fit(pixmap, size, smooth);
}
