#pragma once

#include <QPixmap>
#include <QString>

// The large alert icons of the message boxes: artwork of our own, compiled in
// under ":/res/icons/" (scripts/draw-alert-icons draws it). Loaded on first
// use and kept for the life of the process. GUI thread only.
enum class AlertIcon { Information, Question, Warning, Critical, Success };

// Loads the icons on the first call, then gives them this device pixel ratio
// when it differs from the one applied last (1.0 at first).
void prepareAlertIcons(float ratio);

// The icon as prepared; a null pixmap before the first prepareAlertIcons.
const QPixmap& alertIcon(AlertIcon icon);

// The resource the icon is loaded from.
QString alertIconResource(AlertIcon icon);
