#pragma once

// One motor output of a galvo board as the settings dialogs list it.
struct BoardMotorInfo {
    int output = 0; // the board's motor output number
    bool enabled = false;
    float stepsPerUnit = 0.0f;
    float pulsesPerRevolution = 0.0f;
    int minSpeed = 0; // steps/s
    int maxSpeed = 0;
    int accelTimeMs = 0;
    bool homingUsed = false;
};
