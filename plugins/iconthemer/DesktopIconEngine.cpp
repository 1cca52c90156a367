#include "DesktopIconEngine.h"

#include "IconTheme.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QPainter>
#include <QVariant>

DesktopIconEngine::DesktopIconEngine(const QString& themeName)
    : name(themeName)
    , icon(QIcon::fromTheme(themeName))
{
}

void DesktopIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    icon.paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize DesktopIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return icon.actualSize(size, mode, state);
}

QPixmap DesktopIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    // The caller asks in device pixels and sets the ratio itself.
    return icon.pixmap(size, 1.0, mode, state);
}

QList<QSize> DesktopIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    return icon.availableSizes(mode, state);
}

void DesktopIconEngine::addPixmap(const QPixmap& /*pixmap*/, QIcon::Mode /*mode*/, QIcon::State /*state*/) {}

void DesktopIconEngine::addFile(const QString& /*fileName*/, const QSize& /*size*/, QIcon::Mode /*mode*/,
                                QIcon::State /*state*/)
{
}

QString DesktopIconEngine::key() const
{
    return QStringLiteral("DesktopIconEngine");
}

QString DesktopIconEngine::iconName()
{
    return name;
}

bool DesktopIconEngine::isNull()
{
    return icon.isNull();
}

QIconEngine* DesktopIconEngine::clone() const
{
    return new DesktopIconEngine(name);
}

bool DesktopIconEngine::read(QDataStream& in)
{
    QString themeName;
    in >> themeName;
    if (in.status() != QDataStream::Ok || themeName.isEmpty())
        return false;
    name = themeName;
    icon = QIcon::fromTheme(themeName);
    return true;
}

bool DesktopIconEngine::write(QDataStream& out) const
{
    out << name;
    return true;
}

QString publishedDesktopIconName(const QString& fileName)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || fileName.isEmpty())
        return QString();
    return app->property(desktopIconNamesProperty).toHash().value(fileName).toString();
}
