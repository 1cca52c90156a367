#pragma once

#include "laser/gcode/Protocol_GRBL.h"

#include <QByteArray>
#include <QList>

// Tanvik engravers: GRBL with two binary queries of its own, a device record
// (0xB2: "INFO:NM:…,HV:…,SV:…,CM:…") and an analogue record (0xB1: "…;ADC:…")
// from which three PT100 temperatures are computed, and a focus routine that
// probes the material and takes the configurable focus offset as Z.
class Protocol_GRBL_Tanvik : public Protocol_GRBL
{
public:
    Protocol_GRBL_Tanvik();

    QString GetDeviceName() override;
    bool SupportsBaudRate() override;
    int GetBaudRate() override;
    void SetBaudRate(int rate) override;
    bool SupportsGCodeClustering() override;
    bool SupportsFocus() override;
    bool IsGrblDialect() override;
    bool SupportsZFocusOffset() override;
    float GetDefaultZFocusOffset() override;
    // Reads "ZFocusOffset" when a reload was requested (kept when missing).
    void RefreshZFocusOffset() override;
    // The probe sequence; the offset is refreshed first.
    QByteArray FocusCommand() override;
    bool SupportsJogCommand() override;

    // The device record; false when no reply came within 3 s (the CM and ADC
    // lists are emptied first either way).
    bool queryDeviceInfo();
    // The analogue record and the temperatures from it; always true.
    bool queryAdc();
    // The device settings ask for "ZFocusOffset" to be read again at the next focus.
    void requestZFocusOffsetReload() { zFocusOffsetStale = true; }

    QByteArray deviceName() const { return name; }
    QByteArray hardwareVersion() const { return hardware; }
    QByteArray softwareVersion() const { return software; }
    QList<int> adcValues() const { return adc; }
    QList<float> cmValues() const { return cm; }
    float temperature(int index) const { return temperatures[index]; }
    float zFocusOffset() const { return focusOffset; }

    // Degrees Celsius of the PT100 behind one ADC reading.
    static float temperatureFromAdc(int value);

private:
    QByteArray name;
    QByteArray hardware;
    QByteArray software;
    QList<int> adc;
    QList<float> cm;
    float temperatures[3] = {0.0f, 0.0f, 0.0f};
    float focusOffset = 0.0f;
    bool zFocusOffsetStale = true;
};
