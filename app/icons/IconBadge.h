#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// Badges an icon: for every mode and state, the badge scaled to half the
// icon's size (128-pixel base) is painted with its top-right corner at the
// icon's centre, covering the lower-left quarter.
void overlayIconBadgePixmap(QIcon& target, const QPixmap& badge);
// The same with the badge icon of a resource path, taken at 128 pixels.
void overlayIconBadge(QIcon& target, const QString& badgePath);
