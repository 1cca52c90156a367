#include "image/VisionPlane.h"

cv::Mat planeToMat(const QSize& size, const VisionPlaneList& planes)
{
    if (planes.isEmpty() || !planes.first().data || size.isEmpty())
        return {};
    const VisionPlane& luminance = planes.first();
    return cv::Mat(size.height(), size.width(), CV_8UC1, luminance.data, size_t(luminance.lineStep));
}

bool VisionPlane::holds(const void* p) const
{
    const auto* byte = static_cast<const uchar*>(p);
    return data && size > 0 && byte >= data && byte < data + size;
}
