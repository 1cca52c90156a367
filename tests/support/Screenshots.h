#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

// Saves a picture of a widget beside the test program (screenshots/name.png),
// for reviewing the layout; false when it could not be written.
inline bool saveScreenshot(QWidget& widget, const QString& name)
{
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screenshots"));
    if (!QDir().mkpath(folder))
        return false;
    const QPixmap shot = widget.grab();
    return !shot.isNull() && shot.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}
