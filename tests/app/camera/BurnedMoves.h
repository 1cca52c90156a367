#pragma once

#include "device/UserDeviceCameraAlignment.h"

#include "SyntheticCameraScene.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <cmath>

// What the fake GRBL controller burned, drawn onto a synthetic bed, and the
// alignment records checked against the bed.

struct Burn {
    cv::Point2d from, to;
};

// The moves made with the beam on, read from the streamed G-code as GRBL
// does in laser mode: G1 with the spindle on and S above 0 burns, G0 never;
// G90 and G91 switch between absolute and relative coordinates.
inline QList<Burn> burnedMoves(const QList<QByteArray>& lines)
{
    static const QRegularExpression word(QStringLiteral(R"(([GMSXY])(-?[\d.]+))"));
    QList<Burn> burns;
    cv::Point2d at(0, 0);
    int motion = 0;
    double power = 0;
    bool spindle = false;
    bool relative = false;
    for (const QByteArray& line : lines) {
        cv::Point2d to = at;
        for (auto it = word.globalMatch(QString::fromLatin1(line)); it.hasNext();) {
            const auto m = it.next();
            const double value = m.captured(2).toDouble();
            const QString letter = m.captured(1);
            if (letter == QLatin1String("G") && (value == 0 || value == 1))
                motion = int(value);
            else if (letter == QLatin1String("G") && (value == 90 || value == 91))
                relative = value == 91;
            else if (letter == QLatin1String("M") && (value == 3 || value == 4))
                spindle = true;
            else if (letter == QLatin1String("M") && value == 5)
                spindle = false;
            else if (letter == QLatin1String("S"))
                power = value;
            else if (letter == QLatin1String("X"))
                to.x = relative ? to.x + value : value;
            else if (letter == QLatin1String("Y"))
                to.y = relative ? to.y + value : value;
        }
        if (to != at && motion == 1 && spindle && power > 0)
            burns.append({at, to});
        at = to;
    }
    return burns;
}

// One burned move (bed millimetres) as a dark band of the burn width that
// ends where the move ends: the fill's scan lines meet edge to edge.
inline void burnBand(SyntheticCameraScene& scene, cv::Point2d from, cv::Point2d to, double widthMm)
{
    const double scale = scene.pixelsPerMm();
    const cv::Point2d along = to - from;
    const double length = cv::norm(along);
    if (length <= 0.0)
        return;
    const cv::Point2d side = cv::Point2d(-along.y, along.x) * (widthMm / 2.0 / length);
    constexpr int shift = 4; // sixteenths of a pixel
    const auto fixed = [&](cv::Point2d p) {
        return cv::Point(int(std::lround(p.x * scale * 16)), int(std::lround(p.y * scale * 16)));
    };
    const cv::Point band[4] = {fixed(from + side), fixed(to + side), fixed(to - side), fixed(from - side)};
    cv::fillConvexPoly(scene.bed(), band, 4, cv::Scalar(20), cv::LINE_AA, shift);
}

// "ImageProjection" (column order) applied to a pixel.
inline cv::Point2d throughRecord(const UserDeviceCameraAlignment& record, cv::Point2d p)
{
    const QList<double> m = record.imageProjection();
    const double w = m[2] * p.x + m[5] * p.y + m[8];
    return {(m[0] * p.x + m[3] * p.y + m[6]) / w, (m[1] * p.x + m[4] * p.y + m[7]) / w};
}
