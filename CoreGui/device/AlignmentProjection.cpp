#include "device/AlignmentProjection.h"

#include "device/CameraMatrices.h"
#include "device/CameraTypes.h"
#include "device/SensorModes.h"

StreamAlignment alignmentProjectionForStream(const QList<double>& projection, double dpm, int w0, int h0,
                                             QSize frameSize, const SensorModes& modes, int mountType,
                                             QPointF headPosition)
{
    StreamAlignment result{matrixFromList(projection), dpm};
    if (result.projection.empty())
        return result;
    const std::optional<FrameMapping> mapping = modes.mapping(QSize(w0, h0), frameSize);
    if (!mapping) {
        result.projection = cv::Mat(); // the alignment is not known to describe these frames
        return result;
    }
    result.projection = projectionForFrame(result.projection, *mapping);
    result.dpm /= mapping->scaleX;
    if (mountType == MountHead)
        result.projection = translateMatrix(result.projection, headPosition);
    result.projection = normalizeProjection(result.projection);
    return result;
}
