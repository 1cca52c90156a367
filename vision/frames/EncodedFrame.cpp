#include "frames/EncodedFrame.h"

VisionFrame encodedFrame(const QByteArray& bytes, QSize size)
{
    return std::make_shared<VisionFrameData>(size, [bytes](const VisionFrameData&) { return QImage::fromData(bytes); });
}
