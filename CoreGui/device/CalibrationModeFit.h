#pragma once

#include <QSize>
#include <QString>

// Whether a lens calibration or an alignment made on frames of one size
// describes frames of another. A camera mode of the same aspect ratio shows the same picture at
// another resolution: the calibration scales to it uniformly. A mode of
// another aspect ratio shows another part of the sensor (a 4:3 mode cut from
// the middle of a 16:9 sensor), which no scaling of the calibration
// describes; it is not applied there. An alignment follows the same rule.

// The same aspect ratio to within a pixel either way, or a size unknown (no
// side above 0) on either part.
bool calibrationFitsFrame(QSize calibrated, QSize frame);
// The frame size's ratio in lowest terms ("16:9", "4:3").
QString aspectRatioText(QSize size);
// Why a calibration is not applied to a mode of another aspect ratio, with
// the sizes and the ratio filled in; empty when it fits.
QString calibrationModeText(QSize calibrated, QSize frame);
// The same for an alignment made at `aligned`.
QString alignmentModeText(QSize aligned, QSize frame);
