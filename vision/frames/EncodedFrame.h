#pragma once

#include "frames/VisionFrame.h"

#include <QByteArray>
#include <QSize>

// A frame of an encoded image (a network camera's JPEG or PNG) of the given
// size: the bytes are kept and decoded by the toolkit's reader, which detects
// the format, on the first demand for pixels and under the program's image
// allocation limit.
VisionFrame encodedFrame(const QByteArray& bytes, QSize size);
