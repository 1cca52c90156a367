#pragma once

#include <QByteArrayView>

class QIODevice;

// Writes all of the bytes to the device; false when the device is missing,
// refuses the write or takes only part of it (a full disk). The exporters
// return this result, so that the export command never keeps a truncated file.
bool writeAllBytes(QIODevice* device, QByteArrayView bytes);
