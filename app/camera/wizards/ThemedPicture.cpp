#include "camera/wizards/ThemedPicture.h"

#include <QFileInfo>
#include <QWidget>

bool isDarkPalette(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

QString themedPicturePath(const QString& lightPath, bool dark)
{
    if (!dark)
        return lightPath;
    const QFileInfo info(lightPath);
    const QString suffix = info.completeSuffix();
    const QString base = lightPath.left(lightPath.size() - suffix.size() - (suffix.isEmpty() ? 0 : 1));
    const QString darkPath = base + QStringLiteral("_dark") + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    return QFileInfo::exists(darkPath) ? darkPath : lightPath;
}

QPixmap themedPicture(const QString& lightPath, const QWidget& widget)
{
    return QPixmap(themedPicturePath(lightPath, isDarkPalette(widget.palette())));
}

QString cardRadioStyle()
{
    return QStringLiteral(
        "QRadioButton::indicator { width: 24px; height: 24px; }"
        "QRadioButton::indicator:unchecked { border: 2px solid palette(mid); border-radius: 12px; background: transparent; }"
        "QRadioButton::indicator:checked { border: none; image: url(:/res/icons/circle-check-blue.svg); }");
}
