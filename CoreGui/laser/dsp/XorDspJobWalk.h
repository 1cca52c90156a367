#pragma once

#include "laser/dsp/RuidaJobStream.h"

#include <QByteArray>

class CutBuilder;
class CutSetting;
class PathShape;
class JobSettings;
struct UserDevice;

// The job origin (mm), less the device's process offset when it is enabled.
struct XorDspJobOrigin {
    float x = 0.0f;
    float y = 0.0f;
};
XorDspJobOrigin xorDspJobOrigin(const JobSettings& job, const UserDevice* device);

// The job's bounds in µm relative to the origin; zeros for a job without paths.
struct XorDspJobBounds {
    qint32 x0 = 0;
    qint32 y0 = 0;
    qint32 w = 0;
    qint32 h = 0;
};
XorDspJobBounds xorDspJobBounds(CutBuilder& cuts, const XorDspJobOrigin& origin);

// The walk the TopWisdom and Trocen job bodies share: over the output paths,
// their passes and primitives, with a layer block wherever the layer, the
// parameter set, the scan angle or the scan flag changes, travels between
// cuts that do not join, and the overcut of closed paths. Each dialect
// writes its own records at the hooks. Coordinates are micrometres relative
// to the job origin.
class XorDspJobWalk
{
public:
    // `signedAbsolute`: absolute coordinates as TopWisdom's signed groups,
    // else as Trocen's 32-bit ones.
    XorDspJobWalk(QByteArray& buffer, float originX, float originY, bool signedAbsolute);
    virtual ~XorDspJobWalk() = default;

    void walk(CutBuilder& cuts, const JobSettings& job);

    int cutCount() const { return cuts; } // a relative cut counts 2, an absolute one 1

protected:
    // A new layer block; `layerIndex` is the setting's place among the
    // output settings, -1 when it is not among them.
    virtual void layerStart(bool afterAnother, const CutSetting& setting, int layerIndex, const PathShape& path) = 0;
    // The travel to `x`, `y` before a cut that does not join the last one;
    // `factor` is the power factor of the segment that follows.
    virtual void travel(double x, double y, float factor, bool firstOfPath, bool overcut) = 0;
    // Before a scan-line segment of varying power.
    virtual void segmentPower(float factor) = 0;
    virtual void pathEnd() {}

    // A move (80) to `x`, `y` when the head is not there already.
    void moveTo(double x, double y);
    // A cut or move: short cuts relative (A1 both axes, A2 X, A3 Y, below
    // 8 mm each), everything else absolute (A0 cut, 80 move).
    void writeMove(bool cut, double x, double y);
    void absolute(qint32 x, qint32 y);

    RuidaJobStream out;
    // --- state of the path being written ---
    bool secondary = false; // a further parameter set of its layer
    bool scanLine = false;
    bool varying = false;   // some segment has a power factor other than 1
    bool cutInPath = false;
    int lastVertexPower = -1;

private:
    void writePath(PathShape& path, int index, const JobSettings& job, CutBuilder& builder);
    void writeOvercut(PathShape& path, float overcut, double& endX, double& endY);

    const bool signedAbsolute;
    qint32 originUmX;
    qint32 originUmY;
    qint32 lastX = -100000;
    qint32 lastY = -100000;
    int cuts = 0;
    const CutSetting* previousSetting = nullptr;
    bool previousSecondary = false;
    float previousAngle = 0.0f;
    bool previousScanLine = false;
};
