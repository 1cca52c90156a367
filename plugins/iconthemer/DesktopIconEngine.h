#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QString>

// An icon of the desktop's icon theme standing in for one of the program's
// icon files: every request goes to QIcon::fromTheme of its name, so the
// picture follows the current icon theme (Breeze, Breeze Dark) when the
// program changes it. Its colours are the theme's own, never recoloured.
// Files added later (a checked-state picture) are ignored: the theme's one
// picture serves both states, and a checked button shows its pressed frame.
class DesktopIconEngine : public QIconEngine
{
public:
    explicit DesktopIconEngine(const QString& themeName);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override;
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QString iconName() override;
    bool isNull() override;
    QIconEngine* clone() const override;
    bool read(QDataStream& in) override;
    bool write(QDataStream& out) const override;

private:
    QString name;
    QIcon icon;
};

// The desktop icon name the program published for an icon file
// ("qvIconTheme/DesktopIconNames"); empty when the file is not listed.
QString publishedDesktopIconName(const QString& fileName);
