#pragma once

#include "frames/VisionFrameData.h"

#include <QMetaType>

#include <memory>

// The shared handle to one frame: copies share the data (a thread-safe
// count), the last one to go runs the frame's release function. Empty when
// default-constructed; the conversions of an empty handle give a null
// picture and an empty matrix.
class VisionFrame : public std::shared_ptr<VisionFrameData>
{
public:
    using std::shared_ptr<VisionFrameData>::shared_ptr;
    VisionFrame() = default;
    VisionFrame(std::shared_ptr<VisionFrameData> data) : std::shared_ptr<VisionFrameData>(std::move(data)) {}

    QImage toImage() const { return *this ? get()->toImage() : QImage(); }
    cv::Mat toLumaMat() const { return *this ? get()->toLumaMat() : cv::Mat(); }
};
Q_DECLARE_METATYPE(VisionFrame)
