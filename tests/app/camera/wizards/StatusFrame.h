#pragma once

#include "frames/VisionFrame.h"
#include "frames/VisionFrameData.h"

#include <QImage>
#include <QString>

#include <memory>

// A frame that stands for a state of the stream ("Connecting..."), as the
// player sends one: a placeholder carrying its text.
inline VisionFrame statusFrame(const QString& text)
{
    auto data = std::make_shared<VisionFrameData>(QImage(8, 8, QImage::Format_RGB32));
    data->placeholder = true;
    data->text = text;
    return VisionFrame(data);
}
