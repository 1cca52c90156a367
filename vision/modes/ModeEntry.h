#pragma once

#include <QList>
#include <QMap>
#include <QSize>
#include <QString>

// One capture size and pixel format of a camera, gathering every worker mode
// that differs only in its rate.
struct ModeEntry {
    int position = 0; // index in its ModeList (renumbered by workers that sort)
    QString name;     // width "x" height, a blank, the format: "1280x720 MJPG"
    QSize size;
    QString format; // at most 8 characters
    float highestRate = 0;
    QList<float> rates;        // in the order added
    QMap<float, int> rateMode; // rate to the worker's own mode index

    // The worker mode of the rate nearest to fps (of equal differences the
    // first in rates wins); -1 without rates. The difference and the chosen
    // rate go to the outputs given.
    int deviceModeFor(float fps, float* difference = nullptr, float* chosenRate = nullptr) const;
};
