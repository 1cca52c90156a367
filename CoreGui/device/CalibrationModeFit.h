#pragma once

#include <QList>
#include <QSize>
#include <QString>

class SensorModes;
struct UserDeviceCameraAlignment;

// Whether a lens calibration or an alignment made on frames of one size
// describes frames of another. Another mode of the camera may show the whole
// picture at another resolution, a part cut from the middle (often of the same
// aspect ratio), or the picture squeezed; the sizes alone cannot tell which.
// So a calibration is used at another size only where the camera has said
// where both modes lie on its sensor (SensorModes::mapping), and the user is
// told otherwise. An alignment follows the same rule.

// Why a calibration made at `calibrated` is not applied to frames of
// `frame`, with both sizes; empty when it is (a known mapping, or a size not
// recorded: the lens without one is the identity).
QString calibrationModeText(QSize calibrated, QSize frame, const SensorModes& modes);
// The same for an alignment made at `aligned`; a name given is said (an
// alignment the overlay blends with the selected one).
QString alignmentModeText(QSize aligned, QSize frame, const SensorModes& modes, const QString& name = {});
// Those words whether or not a mapping is known (a map that holds only for
// the same part of the sensor).
QString alignAgainText(QSize aligned, QSize frame, const QString& name = {});
// The same for every alignment frames of `frame` are mapped by: the selected
// one (the canvas's; unnamed), then each other one the overlay blends with it
// (overlayAlignmentsAt; named); the first that is not known to describe the
// frames speaks. Empty when all are.
QString alignmentsModeText(const UserDeviceCameraAlignment* selected,
                           const QList<const UserDeviceCameraAlignment*>& overlay, QSize frame,
                           const SensorModes& modes);
