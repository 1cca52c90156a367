// The layer table: each layer's speed, powers, frequencies, colour, scan mode
// and bounds, before the body refers to the layers by number.
#include "laser/dsp/Protocol_Ruida.h"

#include "base/JsonValueHelpers.h"
#include "cutsettings/CutSetting.h"
#include "device/UserDevice.h"
#include "job/CutBuilder.h"
#include "laser/dsp/RuidaJobStream.h"
#include "shapes/Shape.h"


namespace op = ruida::op;

namespace {

constexpr int kLayerCount = 32;
constexpr quint8 kLaser1 = 0x00; // the laser byte of the frequency and pulse records
constexpr quint8 kLaser2 = 0x01;

} // namespace

// The CA 41 code: 0 for lines; along X 2 (both ways) or 1; along Y 4 or 3.
int Protocol_Ruida::layerScanMode(const CutSetting& setting, float angle) const
{
    const bool bidir = setting.ConstParams().bidir;
    switch (ruida::scanAxis(setting, angle)) {
    case ruida::ScanAxis::AlongX: return bidir ? 2 : 1;
    case ruida::ScanAxis::AlongY: return bidir ? 4 : 3;
    case ruida::ScanAxis::None: break;
    }
    return 0;
}

void Protocol_Ruida::WriteLayerTable(CutBuilder& cuts, RuidaJobStream& out)
{
    if (model == int(RuidaModel::RDLC320) || model == int(RuidaModel::RDLC420))
        return;
    UserDevice* record = device.load();
    for (CutSetting* setting : std::as_const(cuts.layerCopies)) {
        if (!setting || setting->subLayerIndex > 0)
            continue;
        const quint8 L = quint8(setting->priority);
        if (L >= kLayerCount)
            break;
        const SubLayer& p = setting->ConstParams();
        out.put(op::LayerSpeed).byte(L);
        if (p.defaultSpeed)
            out.zeros(5);
        else
            out.packed32(ruida::thousandths(p.speed));

        const auto power = [](float percent, bool byController) {
            return byController ? 0 : ruida::layerPowerValue(percent);
        };
        const auto frequencies = [&] {
            if (!enc.frequencyOverride)
                return;
            out.put(op::LayerFrequency).byte(kLaser1).byte(L);
            out.packed32(p.overrideFrequency ? p.frequency : enc.laser1Frequency);
            out.put(op::LayerFrequency).byte(kLaser2).byte(L);
            out.packed32(p.overrideFrequency ? p.frequency : enc.laser2Frequency);
        };
        if (model == int(RuidaModel::RDLC220) || model == int(RuidaModel::RDC6332G)) {
            out.put(op::LayerLaser1MinPower).byte(L).packed14(power(p.minPower, p.defaultPower1));
            out.put(op::LayerLaser2MinPower).byte(L).packed14(power(p.minPower2, p.defaultPower2));
            out.put(op::LayerLaser1MaxPower).byte(L).packed14(power(p.maxPower, p.defaultPower1));
            out.put(op::LayerLaser2MaxPower).byte(L).packed14(power(p.maxPower2, p.defaultPower2));
        } else if (model == int(RuidaModel::RDC658XG)) {
            frequencies();
            out.put(op::LaserBankPower).byte(kLaser1).byte(L).packed14(power(p.minPower, p.defaultPower1));
            out.put(op::LaserBankPower).byte(quint8(op::kMaximum | kLaser1)).byte(L);
            out.packed14(power(p.maxPower, p.defaultPower1));
            if (GetLaserCount() > 1) {
                out.put(op::LaserBankPower).byte(kLaser2).byte(L).packed14(power(p.minPower2, p.defaultPower2));
                out.put(op::LaserBankPower).byte(quint8(op::kMaximum | kLaser2)).byte(L);
                out.packed14(power(p.maxPower2, p.defaultPower2));
            }
        } else {
            frequencies();
            if (record) {
                readJsonBool(record->Settings, QLatin1StringView("Laser1IsFiber"), Laser1IsFiber);
                readJsonBool(record->Settings, QLatin1StringView("Laser2IsFiber"), Laser2IsFiber);
            }
            if (Laser1IsFiber)
                out.put(op::LayerPulseWidth).byte(kLaser1).byte(L).packed32(p.fiberPulseWidth);
            if (Laser2IsFiber)
                out.put(op::LayerPulseWidth).byte(kLaser2).byte(L).packed32(p.fiberPulseWidth);
            out.put(op::LayerLaser1MinPower).byte(L).packed14(power(p.minPower, p.defaultPower1));
            out.put(op::LayerLaser1MaxPower).byte(L).packed14(power(p.maxPower, p.defaultPower1));
            if (GetLaserCount() > 1) {
                out.put(op::LayerLaser2MinPower).byte(L).packed14(power(p.minPower2, p.defaultPower2));
                out.put(op::LayerLaser2MaxPower).byte(L).packed14(power(p.maxPower2, p.defaultPower2));
            }
        }

        const QColor colour = setting->layer ? setting->layer->color : QColor();
        out.put(op::LayerColour).byte(L).packed32(colour.red() + colour.green() * 256 + colour.blue() * 65536);
        if (!IsRdcClass())
            continue;
        out.put(op::LayerScanMode).byte(L).byte(quint8(layerScanMode(*setting, p.angle)));

        Rect2 bounds = enc.bounds;
        bool found = false;
        for (Shape* shape : std::as_const(cuts.output)) {
            if (!shape || shape->cutSetting != setting)
                continue;
            const Rect2& b = shape->Bounds();
            if (found)
                bounds.unite(b);
            else
                bounds = b;
            found = true;
        }
        if (found) {
            bounds.x -= enc.originX;
            bounds.y -= enc.originY;
        }
        if (!p.enableLaser1 && p.enableLaser2) {
            bounds.x -= enc.laser2OffsetX;
            bounds.y -= enc.laser2OffsetY;
        }
        const qint32 x0 = ruida::micrometres10(bounds.x);
        const qint32 y0 = ruida::micrometres10(bounds.y);
        const qint32 x1 = x0 + ruida::micrometres10(bounds.w);
        const qint32 y1 = y0 + ruida::micrometres10(bounds.h);
        out.put(op::LayerTopLeft).byte(L).xy(x0, y0).put(op::LayerBottomRight).byte(L).xy(x1, y1);
        out.put(op::LayerTopLeftAgain).byte(L).xy(x0, y0).put(op::LayerBottomRightAgain).byte(L).xy(x1, y1);
    }
}
