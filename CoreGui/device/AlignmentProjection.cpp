#include "device/AlignmentProjection.h"

#include "device/CameraMatrices.h"
#include "device/CameraTypes.h"

StreamAlignment alignmentProjectionForStream(const QList<double>& projection, double dpm, int w0, int h0,
                                             QSize frameSize, int mountType, QPointF headPosition)
{
    StreamAlignment result{matrixFromList(projection), dpm};
    if (result.projection.empty())
        return result;
    const int w = frameSize.width();
    const int h = frameSize.height();
    if (w0 > 0 && h0 > 0 && w > 0 && h > 0 && (w != w0 || h != h0)) {
        result.projection = projectionForFrameSize(result.projection, cv::Size(w0, h0), cv::Size(w, h));
        if (result.projection.empty())
            return result; // another aspect ratio: the alignment does not describe these frames
        result.dpm *= double(w) / w0;
    }
    if (mountType == MountHead)
        result.projection = translateMatrix(result.projection, headPosition);
    result.projection = normalizeProjection(result.projection);
    return result;
}
