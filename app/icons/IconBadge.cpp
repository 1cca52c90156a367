#include "icons/IconBadge.h"

#include <QPainter>

namespace {
constexpr int baseSide = 128;
}

void overlayIconBadgePixmap(QIcon& target, const QPixmap& badge)
{
    const QIcon source = target;
    QIcon badged;
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        for (const QIcon::State state : {QIcon::Off, QIcon::On}) {
            QPixmap base = source.pixmap(QSize(baseSide, baseSide), mode, state);
            if (base.isNull())
                continue;
            base.setDevicePixelRatio(1.0);
            QPixmap mark = badge;
            mark.setDevicePixelRatio(1.0);
            mark = mark.scaled(qRound(base.width() / 2.0), qRound(base.height() / 2.0), Qt::KeepAspectRatio,
                               Qt::SmoothTransformation);
            {
                QPainter painter(&base);
                painter.drawPixmap(base.width() / 2 - mark.width(), base.height() / 2, mark);
            }
            badged.addPixmap(base, mode, state);
        }
    }
    target = badged;
}

void overlayIconBadge(QIcon& target, const QString& badgePath)
{
    overlayIconBadgePixmap(target, QIcon(badgePath).pixmap(QSize(baseSide, baseSide), QIcon::Normal, QIcon::Off));
}
