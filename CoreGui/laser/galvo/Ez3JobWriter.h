#pragma once

#include "cutsettings/SubLayer.h"
#include "geometry/Point2.h"
#include "geometry/XForm.h"

#include <QString>

class CutBuilder;
class CutSetting;
class Ez3CommandList;
class JobSettings;
class PathShape;
struct GalvoDeviceSettings;

// The move of the EZCad 3 driver, from the field centre in mm: a mark opens
// the master oscillator first (with its open delay); a jump with it open
// closes it around the jump. `moOn` is the driver's flag.
void ez3MoveTo(Ez3CommandList& list, const XForm& field, float openMODelay, bool& moOn, bool mark,
               const Point2& point);

// Turns a job's cut plan into EZCad 3 list commands: the layer block at each
// layer change, then every path's passes as jumps and marks (wobble, varying
// power, constant power) with the pass dwell, the return to the field centre
// and the closing commands; it flushes the job's last list.
class Ez3JobWriter
{
public:
    Ez3JobWriter(Ez3CommandList& list, const GalvoDeviceSettings& settings, const XForm& field, Point2 origin,
                 bool& moOn);

    void write(CutBuilder& cuts, const JobSettings& job);
    // What the board cannot mark yet (a CO2, SPI or UV source, dot images,
    // dot-mode line layers) and what would make the output hang or divide by
    // zero (a wobble step or Q-switch frequency not above 0); empty when the
    // plan can be marked.
    static QString refusal(CutBuilder& cuts, const GalvoDeviceSettings& settings);

private:
    struct Timing {
        int laserOn, laserOff, end, polygon, minJump, maxJump;
        float jumpSpeed, jumpLimit;
    };

    void writePath(PathShape& path, int index, const JobSettings& job);
    void layerBlock(const CutSetting& setting, float s0);
    void jumpDelays();
    void wobblePass(PathShape& path);
    void varyingPass(PathShape& path, int firstPrim);
    void constantPass(PathShape& path, int firstPrim);
    // The jump to p0 of primitive k when the path does not go on from there.
    bool needsJump(const PathShape& path, int k) const;
    void dwell();
    void endJob(CutBuilder& cuts, const JobSettings& job);
    Point2 fieldPoint(float x, float y) const { return {x - origin.x, y - origin.y}; }
    void moveTo(bool mark, const Point2& point);
    float scaledPower(float factor) const;

    Ez3CommandList& list;
    const GalvoDeviceSettings& galvo;
    const XForm& field;
    const Point2 origin;
    bool& moOn;
    const CutSetting* previous = nullptr;
    SubLayer layer;
    Timing timing{};
    int lastPulseWidth = 0;
    float currentFactor = -1.0f;
    Point2 lastMarkEnd{-1000000.0f, -1000000.0f};
    int lastEnd = -1;
};
