#pragma once

#include "laser/framework/Protocol.h"

// The driver of the "No Machine" kind: lets the user design without a machine.
// It connects without touching its transport, and every job, file and motion
// request fails, so the main window finds every machine capability false.
class Protocol_Dummy : public Protocol
{
    Q_OBJECT

public:
    void LoadConnectionSettings(Connection* connection) override;
    bool AllowsComms() override;
    bool Connect() override;
    QString GetDeviceName() override;
    bool GetPosition(float* x, float* y, float* z = nullptr, float* a = nullptr) override;
    bool JogXY(float x, float y, float speed, float powerPercent, int coordinateMode) override;
    bool JogZ(float z, float speed, float powerPercent, int coordinateMode) override;
    bool CanSaveJobFile() override;
    QString GetFileTypeName() override;
    QStringList GetJobFileExtensions() override;
    bool Home(float speed) override;
    int SendJob(const QByteArray& data, int unused, bool isMachineControl) override;
    bool GenerateCuts(CutBuilder& cuts, JobSettings& job, QByteArray& out, bool toFile) override;
};
