#pragma once

#include "device/ScanOffsetEntry.h"
#include "laser/framework/Protocol.h"

#include <QList>
#include <QString>
#include <QStringList>

// A DSP controller's driver as the settings dialogs see it: the device name
// ("Ruida", "TopWisdom", "Trocen-AWC") and the capability answers those
// drivers give (set by the name, changeable by the test), a detected
// controller model, and per laser a scripted scanning-offset table that Read
// returns and Write replaces. Every table call is logged with its arguments.
// It sends nothing anywhere.
class FakeDspDriver : public Protocol
{
public:
    explicit FakeDspDriver(const QString& name);

    struct Answers {
        bool zAxis = true;
        bool negativeZ = false;
        bool relativeZDefault = true;
        bool uAxis = false;
        bool continuousFrame = true;
        bool fileUpload = true;
        bool userOrigin = false;
        bool busy = false;
        int model = -1;
        bool scanOffsetTable[2] = {false, false};
        bool readSucceeds = true;
        bool jobDelays = false;      // start and end delay: Ruida
        bool networkTimeout = false; // Ruida, Trocen
        bool frameBoundsCheck = false; // Ruida
        int lasers = 1;              // Ruida by model, Trocen 2
        bool readsMotion = false;    // Ruida, Trocen read their motion settings
        bool rotaryInController = false; // Ruida keeps its rotary in registers
        bool rotaryReadSucceeds = true;
        bool rotaryWriteSucceeds = true;
    };
    // The controller's rotary registers: what Load answers and Save replaces.
    struct Rotary {
        bool enabled = false;
        int axis = 1;
        float steps = 360.0f;
        float diameter = 50.0f;
    };
    Rotary rotary;
    Answers answers;
    QList<ScanOffsetEntry> tables[2];
    // "Supports(0)", "Read(1)", "Write(0,17)": one entry per table call.
    QStringList calls;

    QString GetDeviceName() override { return name; }
    bool IsGCodeDevice() override { return false; }
    bool HasZAxis() override { return answers.zAxis; }
    bool SupportsNegativeZ() override { return answers.negativeZ; }
    bool DefaultRelativeZOnly() override { return answers.relativeZDefault; }
    bool HasUAxis() override { return answers.uAxis; }
    bool SupportsContinuousFrame() override { return answers.continuousFrame; }
    bool CanUploadFiles() override { return answers.fileUpload; }
    bool SupportsUserOrigin() override { return answers.userOrigin; }
    bool IsBusy() override { return answers.busy; }
    int ControllerModel() override { return answers.model; }
    bool SupportsJobStartDelay() override { return answers.jobDelays; }
    bool SupportsJobEndDelay() override { return answers.jobDelays; }
    bool SupportsNetworkTimeout() override { return answers.networkTimeout; }
    bool SupportsFrameBoundsCheck() override { return answers.frameBoundsCheck; }
    bool ChecksBoundsInController() override { return true; }
    int GetLaserCount() override { return answers.lasers; }
    bool CanReadMotionParams() override { return answers.readsMotion; }
    bool RotaryNeedsController() override { return answers.rotaryInController; }
    // "LoadRotary", "SaveRotary(1,3,360,50)": logged in calls.
    bool LoadRotarySettings(bool* enabled, int* axis, float* stepsPerRotation, float* diameter) override;
    bool SaveRotarySettings(bool enabled, int axis, float stepsPerRotation, float diameter) override;
    bool SupportsScanOffsets(int laser) override;
    bool ReadScanOffsets(QList<ScanOffsetEntry>& entries, int laser) override;
    bool WriteScanOffsets(const QList<ScanOffsetEntry>& entries, int laser) override;
    // The auto-feed axis as the drivers answer: Ruida and Trocen feed, Ruida
    // also before cutting and with a pause, Trocen with a delay.
    bool SupportsFeeder() override { return isRuida() || isTrocen(); }
    bool SupportsFeedFirst() override { return isRuida(); }
    bool SupportsFeedPause() override { return isRuida(); }
    bool SupportsFeedDelay() override { return isTrocen(); }

    // Nothing below reaches a machine.
    void LoadConnectionSettings(Connection*) override {}
    bool Connect() override { return false; }
    bool GetPosition(float*, float*, float* = nullptr, float* = nullptr) override { return false; }
    bool JogXY(float, float, float, float, int) override { return false; }
    bool JogZ(float, float, float, int) override { return false; }
    QString GetFileTypeName() override { return {}; }
    QStringList GetJobFileExtensions() override { return {}; }
    bool Home(float) override { return false; }
    int SendJob(const QByteArray&, int, bool) override { return TransferFailed; }
    bool GenerateCuts(CutBuilder&, JobSettings&, QByteArray&, bool) override { return false; }

private:
    bool isRuida() const { return name == QLatin1StringView("Ruida"); }
    bool isTrocen() const { return name.startsWith(QLatin1StringView("Trocen")); }

    QString name;
};
