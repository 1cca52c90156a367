#pragma once

#include <QString>

// What the device discovery reads from a DSP or galvo driver it has just
// connected. Drivers of those families implement the answers they have; the
// defaults say "not known".
class DiscoveryAnswers
{
public:
    virtual ~DiscoveryAnswers() = default;

    // EZCad 3: the board name the worker read; empty until the board reported it.
    virtual QString boardName() const { return {}; }
    // JCZ: 0 unknown, 1 LMC2-Lite, 2 LMC2-Lite-Digital, 3 USB-Lite, 4 LMC4,
    // 5 LMC4-Digital, 6 LMC-Dynamic.
    virtual int boardType() const { return 0; }
    // DSP controllers: the model name read while connecting.
    virtual QString modelName() const { return {}; }
    // DSP controllers: the bed size read while connecting (mm; 0 when unknown).
    virtual float bedWidth() const { return 0.0f; }
    virtual float bedHeight() const { return 0.0f; }
    // Trocen: reads the controller's data after connecting.
    virtual void queryDevice() {}
};
