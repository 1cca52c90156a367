#pragma once

#include "cutsettings/SubLayer.h"
#include "geometry/Point2.h"
#include "geometry/XForm.h"

#include <QString>

class CutBuilder;
class CutSetting;
class JczCommandList;
class JobSettings;
class PathShape;
struct GalvoDeviceSettings;

// Turns a job's cut plan into JCZ list commands: the layer parameters at
// each layer change, then every path's passes as jumps and marks in galvo
// units (plain, varying power, dots or wobble), start and end delays, the
// resume point and the return to the origin; it ends the job's last list.
class JczJobWriter
{
public:
    JczJobWriter(JczCommandList& list, const GalvoDeviceSettings& settings, const XForm& field, Point2 origin,
                 float& segmentPower);

    void write(CutBuilder& cuts, const JobSettings& job);
    // Why the board cannot mark the plan (dot-mode line layers, a wobble
    // step, frequency or grayscale interval not above 0, a value beyond the
    // board's words); empty when it can.
    static QString refusal(CutBuilder& cuts, const GalvoDeviceSettings& settings);

private:
    struct Timing {
        int laserOn, laserOff, end, polygon, minJump, maxJump;
        float jumpSpeed, jumpLimit;
    };

    void writePath(PathShape& path, int index, const JobSettings& job);
    void changeLayer(const CutSetting& setting, float s0);
    void applyFrequency();
    void uniformPass(PathShape& path, int firstPrim);
    void varyingPass(PathShape& path, int firstPrim);
    void dotPass(PathShape& path);
    void wobblePass(PathShape& path);
    void endJob(CutBuilder& cuts, const JobSettings& job);
    // The jump before primitive k when it does not join the last point.
    bool needsJump(const PathShape& path, int k, bool hasLastPoint, const Point2& lastPoint) const;
    Point2 galvoPoint(float x, float y) const;
    void jumpSpeed(float mmPerSecond);
    int boardSpeed(float mmPerSecond) const;
    float layerPower(float factor) const;

    JczCommandList& list;
    const GalvoDeviceSettings& galvo;
    const XForm& field;
    const Point2 origin;
    const float speedFactor;
    float& segmentPower; // persists from job to job
    const CutSetting* previous = nullptr;
    SubLayer layer;
    Timing timing{};
    bool dotOutput = false;
    bool grayscale = false;
    bool moOpen = false;
    bool moDelayDone = false;
    int lastPulseWidth = 0;
    float currentScale = -1.0f;
    int lastEnd = -1;
};
