#include "IconThemerPlugin.h"

#include "DesktopIconEngine.h"
#include "IconThemer.h"

#include <QDebug>

namespace {
// The logo icons, which are drawn in their brand colours. A file name is
// excluded when it is part of this text (so a part of either path is too).
const QString s_excludedIcons =
    QStringLiteral(":/res/icons/sorvath-square-256.png:/res/icons/corvane-square-256.png");
} // namespace

IconThemerPlugin::IconThemerPlugin(QObject* parent)
    : QIconEnginePlugin(parent)
{
}

QIconEngine* IconThemerPlugin::create(const QString& fileName)
{
    // A file the program listed as a standard icon is the desktop theme's
    // picture while the current icon theme (or its fallback) has one.
    if (const QString themeName = publishedDesktopIconName(fileName);
        !themeName.isEmpty() && QIcon::hasThemeIcon(themeName)) {
        if (IconThemer::debugEnabled())
            qDebug() << "IconThemer desktop icon:\t" << fileName << themeName;
        return new DesktopIconEngine(themeName);
    }
    auto* engine = new IconThemer;
    if (!fileName.isNull()) {
        engine->setRecolorEnabled(!s_excludedIcons.contains(fileName, Qt::CaseSensitive));
        static_cast<QIconEngine*>(engine)->addFile(fileName, QSize(), QIcon::Normal, QIcon::Off);
    }
    if (IconThemer::debugEnabled())
        qDebug() << "IconThemer created:\t" << fileName;
    return engine;
}
