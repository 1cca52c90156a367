// The job header: the job's bounds, the sheet feeder and the job's extents.
#include "laser/dsp/Protocol_Ruida.h"

#include "device/UserDevice.h"
#include "job/CutBuilder.h"
#include "laser/dsp/RuidaJobStream.h"

using ruida::micrometres10;
namespace op = ruida::op;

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
        const quint8 pause = jobSettings.feedPause ? 1 : 0;
        if (!jobSettings.feederEnabled) {
            out.put(op::Feeder).zeros(10).put(op::FeedPause).byte(0);
        } else if (jobSettings.feedFirst) {
            out.put(op::Feeder).packed32(jobSettings.feedRepeatCount).zeros(5).put(op::FeedPause).byte(pause);
        } else {
            const qint32 d = qint32(jobSettings.feedDistance * 1000.0f);
            out.put(op::Feeder).packed32(jobSettings.feedRepeatCount).packed32(d);
            out.put(op::FeedDistance).packed32(d).put(op::FeedPause).byte(pause);
        }
    }
    const qint32 x1 = micrometres10(bounds.x) + micrometres10(bounds.w);
    const qint32 y1 = micrometres10(bounds.y) + micrometres10(bounds.h);
    out.put(op::JobTopLeft).xy(micrometres10(bounds.x - enc.laser2OffsetX), micrometres10(bounds.y - enc.laser2OffsetY));
    out.put(op::JobBottomRight).xy(x1, y1);
    if (IsRdcClass()) {
        out.put(op::JobOffsetTopLeft).xy(micrometres10(bounds.x - px), micrometres10(bounds.y - py));
        out.put(op::JobOffsetBottomRight).xy(x1, y1);
    }
    out.put(op::JobCopies).bytes(op::kOneCopy).zeros(10);
    if (model != int(RuidaModel::RDLC420))
        out.put(op::JobCopiesEnd).byte(0);
}
