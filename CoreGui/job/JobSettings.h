#pragma once

// The job parameters the job back end hands to a driver with the built job.
// Positions in workspace millimetres.
class JobSettings
{
public:
    enum OriginMode : int { CurrentPosition = 0, UserOrigin = 1, AbsoluteCoords = 2 };

    float originX = 0.0f;
    float originY = 0.0f;
    float absoluteX = 0.0f; // reference point of absolute-coordinate jobs
    float absoluteY = 0.0f;
    int originMode = AbsoluteCoords; // an OriginMode, as its stored number
    float startZ = 0.0f; // the height per-pass Z moves are computed from
    bool rotaryEnabled = false;
    int rotaryAxis = 1; // 0 X ... 4 B
    float rotaryUnitsPerTurn = 360.0f;
    float rotaryDiameter = 50.0f;
    // Where an interrupted job resumes: output path, pass and primitive.
    bool resumeEnabled = false;
    int resumePath = 0;
    int resumePass = 0;
    int resumePrimitive = 0;
};
