#include "messages/AlertIcons.h"

#include <array>

namespace {

constexpr int alertIconCount = 5;

struct AlertIconSet {
    // Never freed: the pixmaps must not outlive the application object, and
    // a static destructor would run after it.
    std::array<QPixmap*, alertIconCount> pixmaps{};
    bool loaded = false;
    float ratio = 1.0f;
};

AlertIconSet& iconSet()
{
    static AlertIconSet set;
    return set;
}

int slot(AlertIcon icon)
{
    return static_cast<int>(icon);
}

} // namespace

QString alertIconResource(AlertIcon icon)
{
    switch (icon) {
    case AlertIcon::Information:
        return QStringLiteral(":/res/icons/icoAlertInformation64.png");
    case AlertIcon::Question:
        return QStringLiteral(":/res/icons/icoAlertQuestion64.png");
    case AlertIcon::Warning:
        return QStringLiteral(":/res/icons/icoAlertWarning64.png");
    case AlertIcon::Critical:
        return QStringLiteral(":/res/icons/icoAlertCritical64.png");
    case AlertIcon::Success:
        return QStringLiteral(":/res/icons/icoAlertTick64.png");
    }
    return QString();
}

void prepareAlertIcons(float ratio)
{
    AlertIconSet& set = iconSet();
    if (!set.loaded) {
        for (int i = 0; i < alertIconCount; ++i)
            set.pixmaps[i] = new QPixmap(alertIconResource(static_cast<AlertIcon>(i)));
        set.loaded = true;
    }
    if (ratio == set.ratio)
        return;
    for (QPixmap* pixmap : set.pixmaps)
        pixmap->setDevicePixelRatio(ratio);
    set.ratio = ratio;
}

const QPixmap& alertIcon(AlertIcon icon)
{
    static const QPixmap* const none = new QPixmap;
    const AlertIconSet& set = iconSet();
    return set.loaded ? *set.pixmaps[slot(icon)] : *none;
}
