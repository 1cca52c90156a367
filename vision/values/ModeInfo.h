#pragma once

#include <QList>
#include <QMetaType>
#include <QSize>
#include <QString>

// One selectable capture mode: an entry of a device's mode list at one of
// its rates. A plain value for signals and item data; it defines no equality
// (callers compare fields).
struct ModeInfo {
    int modeIndex = -1; // the entry's index in its ModeList
    QSize resolution;
    float fps = 0;
    QString format;
};
Q_DECLARE_METATYPE(ModeInfo)

namespace Vision {
using ModeInfo = ::ModeInfo;
}
