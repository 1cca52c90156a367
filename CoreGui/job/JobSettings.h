#pragma once

// The job parameters the job back end hands to a driver with the built job.
// Positions in workspace millimetres. A plain record, copied by value: its
// user creates it blank (these defaults) and the main window fills it.
class JobSettings
{
public:
    // Where the job is anchored ("Start From").
    enum OriginMode : int { CurrentPosition = 0, UserOrigin = 1, AbsoluteCoords = 2, ControllerSetting = 3 };

    float originX = 0.0f; // the job origin: the aligned point of the job bounds; (0, 0) in absolute mode
    float originY = 0.0f;
    float absoluteX = 0.0f; // offset drivers subtract in absolute mode; the window never sets it
    float absoluteY = 0.0f;
    int originMode = AbsoluteCoords; // an OriginMode, as its stored number
    int alignH = 0; // job-origin alignment across X: 0 minimum edge, 1 centre, 2 maximum edge
    int alignV = 2; // across Y: 0 maximum edge, 1 centre, 2 minimum edge
    bool mirrorX = false; // the device mirrors the axis
    bool mirrorY = false;
    float startZ = 0.0f; // the height per-pass Z moves are computed from
    bool rotaryEnabled = false;
    bool splitMarking = false; // galvo split marking
    int rotaryAxis = 1; // 0 X ... 4 B
    float rotaryUnitsPerTurn = 360.0f;
    float rotaryDiameter = 50.0f;
    // Sheet feeder.
    bool feederEnabled = false;
    bool feedFirst = false; // feed before the first run
    bool feedPause = false; // pause between feeds
    float feedDistance = 0.0f; // mm per cycle
    float feedDelay = 0.0f;
    int feedRepeatCount = 0;
    // Where an interrupted job resumes: output path, pass and primitive.
    bool resumeEnabled = false;
    int resumePath = 0;
    int resumePass = 0;
    int resumePrimitive = 0;
};
