#pragma once

#include "io/Translator.h"

#include "geometry/Point2.h"
#include "shapes/path/PathGeometry.h"

#include <QByteArray>
#include <QList>

class GroupShape;
class PathShape;

// Reads G-code toolpath files back into what the laser burned: every feed
// move made with the laser on becomes a straight segment of one path, and a
// point where the tool went down and up again without moving sideways becomes
// a 1 mm dot. Travel moves, arcs and dwells leave nothing. The result is one
// group on palette layer 0, in millimetres; null when nothing was burned.
//
// Coordinates are millimetres until a G20 switches to inches (a G21 back):
// laser G-code usually carries no unit word at all and means millimetres.
class GCodeTranslator : public Translator
{
public:
    QString GetName() const override { return QStringLiteral("GCode File"); }
    Shape* Import(const char* data, qint64 size) override;

private:
    // The words of one line.
    struct LineWords {
        double axis[3] = {0.0, 0.0, 0.0}; // X, Y, Z
        bool present[3] = {false, false, false};
        QList<double> powers; // S values, at most maxPowerValues
        bool hasMotion() const { return present[0] || present[1] || present[2]; }
    };
    static constexpr int maxPowerValues = 16;

    void reset();
    bool nextLine(QByteArray& line);
    void readLine(const QByteArray& line);
    void readWords(const QByteArray& line, LineWords& words);
    void examineComment(const QByteArray& comment);
    void applyMotion(LineWords& words);
    void burnMove(const double target[3], const LineWords& words);
    void splitMove(const Point2& from, const Point2& to, const QList<double>& powers);
    void zMove(double fromZ, double toZ, const Point2& at);
    void addSegment(const Point2& from, const Point2& to);
    void addDot(const Point2& at);

    // Reader state, reset by every Import.
    qint64 readPosition = 0;
    qint64 inputLength = 0;
    const char* input = nullptr;
    quint8 motionMode = 0;
    bool relative = false;
    bool metric = true;
    quint8 laserMode = 0;
    float power = 0.0f;
    double position[3] = {0.0, 0.0, 0.0};

    // The result of one Import.
    GroupShape* group = nullptr;
    PathShape* path = nullptr;
    PathGeometry burned; // the path's lists while they grow
    bool fanAsLaser = false;
    bool headerDone = false;
    Point2 lastDot;
    int previousZDirection = 0;
    qint64 shapesMade = 0;
};
