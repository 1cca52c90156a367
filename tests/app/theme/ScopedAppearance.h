#pragma once

#include "iconthemer/IconTheme.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QVariant>

// The application's look as a theme sets it (the palette, the desktop icon
// themes, the icon theme the icon engine reads from the application's
// properties) and the style sheet and font, put back when the scope ends: also
// when an assertion leaves a case early, so the next case in the same process
// starts from the look it would see in a process of its own.
class ScopedAppearance
{
public:
    ScopedAppearance()
        : palette(QApplication::palette()), font(QApplication::font()), styleSheet(qApp->styleSheet()),
          iconTheme(QIcon::themeName()), fallbackIconTheme(QIcon::fallbackThemeName()),
          engineTheme(qApp->property(iconThemeProperty)), engineThemeHash(qApp->property(iconThemeHashProperty))
    {
    }
    ~ScopedAppearance()
    {
        qApp->setProperty(iconThemeProperty, engineTheme);
        qApp->setProperty(iconThemeHashProperty, engineThemeHash);
        QIcon::setThemeName(iconTheme);
        QIcon::setFallbackThemeName(fallbackIconTheme);
        if (qApp->styleSheet() != styleSheet)
            qApp->setStyleSheet(styleSheet);
        QApplication::setFont(font);
        QApplication::setPalette(palette);
    }
    ScopedAppearance(const ScopedAppearance&) = delete;
    ScopedAppearance& operator=(const ScopedAppearance&) = delete;

private:
    const QPalette palette;
    const QFont font;
    const QString styleSheet;
    const QString iconTheme;
    const QString fallbackIconTheme;
    const QVariant engineTheme;
    const QVariant engineThemeHash;
};
