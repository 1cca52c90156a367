#include "service/CameraCap.h"

#include "sources/VisionDeviceSource.h"
#include "workers/VisionWorker.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>

namespace {

struct ComboItem {
    QString text;
    QVCamInfo info;
};

bool isCurrentCamera(const QVCamInfo& current, const std::shared_ptr<VisionDevice>& device)
{
    if (current.device)
        return current.device == device;
    return !current.id.isEmpty() && device->id() == current.id;
}

bool isAvailable(const VisionDevice& device)
{
    return device.worker() && device.worker()->isAvailable();
}

} // namespace

// The USB cameras by name, after "None". An excluded id stays out unless it
// is the current camera; an unavailable camera is listed (with the
// disconnected suffix) only when it is the current one, and so is a current
// camera that is not present at all; a camera without a name is left out.
// The current camera is selected ("None" without one). No signal of the box
// fires meanwhile.
void CameraCap::FillDeviceCombo(QComboBox* box, const QVCamInfo& current, const QSet<QString>* exclude)
{
    if (!box)
        return;
    const QSignalBlocker blocker(box);
    box->clear();
    const QString suffix =
        " (" + tr("disconnected", "indicator that a camera device has disconnected") + ')';
    QList<ComboItem> items;
    bool currentListed = false;
    const QList<std::shared_ptr<VisionDevice>> devices = usbSource ? usbSource->devices()
                                                                   : QList<std::shared_ptr<VisionDevice>>();
    for (const auto& device : devices) {
        const bool isCurrent = isCurrentCamera(current, device);
        if (exclude && exclude->contains(device->id()) && !isCurrent)
            continue;
        const bool available = isAvailable(*device);
        if ((!available && !isCurrent) || (available && device->name().isEmpty()))
            continue;
        items.append({available ? device->name() : device->name() + suffix, {device->name(), device->id(), device}});
        currentListed = currentListed || isCurrent;
    }
    if (current.namesCamera() && !currentListed)
        items.append({current.name + suffix, current});
    std::stable_sort(items.begin(), items.end(), [](const ComboItem& a, const ComboItem& b) {
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    });
    box->addItem(tr("None", "indicator that no camera device has been selected"), QVariant::fromValue(QVCamInfo()));
    int selected = 0;
    for (const ComboItem& item : std::as_const(items)) {
        box->addItem(item.text, QVariant::fromValue(item.info));
        const bool isCurrent = current.device ? item.info.device == current.device
                                              : current.namesCamera() && item.info.id == current.id;
        if (isCurrent && selected == 0)
            selected = box->count() - 1;
    }
    box->setCurrentIndex(selected);
}
