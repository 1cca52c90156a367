#include "job/ScanFailureReport.h"

#include "shapes/BitmapShape.h"
#include "base/CriticalMessage.h"
#include "cutsettings/CutSetting.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("CutBuilder", text);
}

} // namespace

void reportScanFailure(const Shape* item, const CutSetting* layer, bool outOfMemory)
{
    const QString layerName = layer ? layer->name : QString();
    const bool bitmap = item && item->GetType() == ShapeKind::Bitmap;
    const QString file = bitmap ? static_cast<const BitmapShape*>(item)->fileName : QString();
    if (outOfMemory) {
        const QString text = !file.isEmpty()
            ? tr("Out of memory attempting to rasterize image '%1' on layer '%2'").arg(file, layerName)
            : tr("Out of memory attempting to rasterize output for layer '%1'").arg(layerName);
        showCriticalMessage(tr("Out of memory error"), text);
        return;
    }
    const QString text = !file.isEmpty()
        ? tr("The image '%1' on layer '%2' could not be rasterized; the job was stopped.").arg(file, layerName)
        : tr("The images on layer '%1' could not be rasterized; the job was stopped.").arg(layerName);
    showCriticalMessage(tr("Rasterizing error"), text);
}
