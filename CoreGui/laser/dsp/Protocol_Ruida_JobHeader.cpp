// The job header: the job's bounds, the sheet feeder and the job's extents.
#include "laser/dsp/Protocol_Ruida.h"

#include "device/UserDevice.h"
#include "job/CutBuilder.h"
#include "laser/dsp/RuidaJobStream.h"

using ruida::micrometres10;

void Protocol_Ruida::WriteJobHeader(CutBuilder& cuts, const JobSettings& jobSettings, RuidaJobStream& out)
{
    // A job without paths has no bounds of its own: it writes zeros.
    Rect2 bounds = cuts.bounds();
    if (!cuts.output.isEmpty()) {
        bounds.x -= enc.originX;
        bounds.y -= enc.originY;
    }
    enc.bounds = bounds;

    float px = 0.0f, py = 0.0f;
    if (UserDevice* record = device.load(); record && record->EnableProcessOffset) {
        px = record->ProcessOffsetX;
        py = record->ProcessOffsetY;
    }
    if (IsRdcClass()) {
        const quint8 pause = jobSettings.feedPause ? 0x01 : 0x00;
        if (!jobSettings.feederEnabled) {
            out.put({0xE7, 0x06}).zeros(10).put({0xE7, 0x38, 0x00});
        } else if (jobSettings.feedFirst) {
            out.put({0xE7, 0x06}).packed32(jobSettings.feedRepeatCount).zeros(5).put({0xE7, 0x38, pause});
        } else {
            const qint32 d = qint32(jobSettings.feedDistance * 1000.0f);
            out.put({0xE7, 0x06}).packed32(jobSettings.feedRepeatCount).packed32(d);
            out.put({0xE7, 0x09}).packed32(d).put({0xE7, 0x38, pause});
        }
    }
    const qint32 x1 = micrometres10(bounds.x) + micrometres10(bounds.w);
    const qint32 y1 = micrometres10(bounds.y) + micrometres10(bounds.h);
    out.put({0xE7, 0x03}).xy(micrometres10(bounds.x - enc.laser2OffsetX), micrometres10(bounds.y - enc.laser2OffsetY));
    out.put({0xE7, 0x07}).xy(x1, y1);
    if (IsRdcClass()) {
        out.put({0xE7, 0x50}).xy(micrometres10(bounds.x - px), micrometres10(bounds.y - py));
        out.put({0xE7, 0x51}).xy(x1, y1);
    }
    out.put({0xE7, 0x04, 0x00, 0x01, 0x00, 0x01}).zeros(10);
    if (model != int(RuidaModel::RDLC420))
        out.put({0xE7, 0x05, 0x00});
}
