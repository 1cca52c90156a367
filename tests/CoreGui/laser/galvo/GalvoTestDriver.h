#pragma once

#include "CoreGui/laser/galvo/GalvoKindName.h"
#include "device/UserDevice.h"
#include "laser/galvo/Protocol_Galvo.h"

#include <QJsonObject>

// The galvo family as one driver kind sees it, without a link, worker or job
// output: the device record is attached and its settings loaded.
class GalvoTestDriver : public Protocol_Galvo
{
public:
    explicit GalvoTestDriver(GalvoKind kind, const QJsonObject& keys = {}, float width = 100.0f,
                             float height = 100.0f)
        : Protocol_Galvo(kind)
    {
        record.Width = width;
        record.Height = height;
        record.Settings = keys;
        ApplySettings(&record);
        LoadDeviceSettings();
    }

    // A driver as constructed, with no device record.
    struct Unloaded {};
    GalvoTestDriver(GalvoKind kind, Unloaded) : Protocol_Galvo(kind) {}

    void LoadConnectionSettings(Connection*) override {}
    bool Connect() override { return false; }
    bool JogZ(float, float, float, int) override { return false; }
    bool GenerateCuts(CutBuilder&, JobSettings&, QByteArray&, bool) override { return false; }
    int boardType() const override { return board; }
    // The driver's own stop of a running red-light loop.
    void endRedLightLoop() override
    {
        ++loopStops;
        Protocol_Galvo::endRedLightLoop();
    }

    using Protocol_Galvo::frameCursor;
    using Protocol_Galvo::framePath;
    using Protocol_Galvo::frameShiftX;
    using Protocol_Galvo::frameShiftY;
    using Protocol_Galvo::lastJobStarted;
    using Protocol_Galvo::redLightLoopActive;

    UserDevice record;
    int board = 0;
    int loopStops = 0;
};
