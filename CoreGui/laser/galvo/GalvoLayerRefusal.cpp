#include "laser/galvo/GalvoLayerRefusal.h"

#include "cutsettings/CutSetting.h"

#include <QCoreApplication>

namespace {

constexpr int kGrayscaleDither = 9;

} // namespace

QString galvoLayerValueRefusal(const CutSetting& setting, const char* context, GalvoLayerValues used)
{
    const SubLayer& p = setting.ConstParams();
    if (p.wobbleEnable && !(p.wobbleStep > 0.0f))
        return QCoreApplication::translate(context, "Layer %1 has a wobble step of %2 mm, which must be above 0. "
                                                    "The job was not started.")
            .arg(setting.name)
            .arg(p.wobbleStep);
    if (used.frequency && !(p.frequency > 0))
        return QCoreApplication::translate(context, "Layer %1 has a frequency of %2 Hz, which must be above 0. "
                                                    "The job was not started.")
            .arg(setting.name)
            .arg(p.frequency);
    if (used.grayscaleInterval && setting.IsImage() && setting.ditherMode == kGrayscaleDither && !(p.interval > 0.0f))
        return QCoreApplication::translate(context, "Layer %1 has a grayscale interval of %2 mm, which must be above 0. "
                                                    "The job was not started.")
            .arg(setting.name)
            .arg(p.interval);
    return {};
}
