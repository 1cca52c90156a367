#pragma once

#include "cutsettings/SubLayer.h"
#include "geometry/Point2.h"

#include <QString>

#include <memory>

class CutBuilder;
class CutSetting;
class JobSettings;
class PathShape;
class ProgressReporter;
class Protocol_KQWFiber;

// Writes a job into list 1 of the Kqw card through the list-command library:
// the layer block at each layer change, then every path's passes (plain
// vectors, varying power, grayscale subdivision, line dots, image dots or
// wobble) in field-centred millimetres, with the progress shown while the
// list is written. The caller opens and closes the list.
class KqwJobWriter
{
public:
    KqwJobWriter(Protocol_KQWFiber& driver, const Point2& centre);
    ~KqwJobWriter();

    // The refusal of a plan with a layer value the list cannot be written
    // from; empty when it can be written.
    static QString refusal(CutBuilder& cuts);
    // The primitives the job will mark, as counted for the progress.
    static qint64 countedTotal(CutBuilder& cuts, const JobSettings& job);

    void writePaths(CutBuilder& cuts, const JobSettings& job);
    // The second source off at the end of the job.
    void secondSourceOff();
    // Sends the power of one segment.
    void applyPower(float percent);

private:
    void writePath(PathShape& path, int index, const JobSettings& job);
    void layerBlock(const CutSetting& setting);
    void layerPowerAndPulses();
    void secondSource();
    void imageDotPass(PathShape& path);
    void lineDotPass(PathShape& path, int first);
    void wobblePass(PathShape& path);
    void varyingPass(PathShape& path, int first, bool grayscale);
    void plainPass(PathShape& path, int first);
    void jumpTo(float x, float y);
    void markTo(float x, float y);
    void longDelay(float ms);
    void laserOnList(int time);
    void countUnit();

    Protocol_KQWFiber& kqw;
    const Point2 centre;
    std::unique_ptr<ProgressReporter> progress;
    qint64 total = 0;
    qint64 running = 0;
    qint64 lastReportMs = 0;
    const CutSetting* previous = nullptr;
    SubLayer layer;
    bool dotMode = false;
    bool imageDots = false;
    float currentPower = 0.0f;
    int lastIndex = -1;
    float lastFactor = -1.0f;
    int dotPeriod = 1;
};
