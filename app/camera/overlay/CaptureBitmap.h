#pragma once

#include "geometry/Point2.h"

#include <QSize>
#include <QString>

class AppContext;
class QImage;

// The name of the undo step (and of nothing else) that adds a still capture.
inline const QString captureShapeName = QStringLiteral("Camera Capture");

// Dots per metre of a still capture that spans a quarter of the bed in its
// limiting direction; 0 for a bed without a size.
int captureDotsPerMetre(QSize image, const Point2& bed);

// Adds the picture to the document as a grey bitmap on the current image
// layer, mirrored for the device and centred on the bed, as one undo step
// "Camera Capture". False, with nothing added, for a picture the bitmap does
// not take or a workspace without a bed size.
bool addCaptureAsBitmap(AppContext& context, const QImage& image);
