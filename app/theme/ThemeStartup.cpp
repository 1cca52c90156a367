#include "theme/ThemeStartup.h"

#include "theme/Core_Theme.h"
#include "theme/SystemColorScheme.h"
#include "theme/ThemeStyleSheets.h"

void applyStartupTheme()
{
    // Asked first: applying a theme replaces the palette it is read from.
    const bool systemDark = systemColorSchemeDark();
    Core_Theme& theme = appTheme();
    const QString path = themeFilePath();
    if (!path.isEmpty() && theme.load(path))
        theme.apply();
    if (!theme.isApplied() && theme.loadBuiltIn(systemDark)) {
        theme.apply();
        theme.setName(QStringLiteral("System"));
    }
    appThemeStyleSheets().attachTheme(&theme);
}

bool startupSplashDark()
{
    const Core_Theme& theme = appTheme();
    return theme.isApplied() ? theme.colorScheme() == darkColorScheme : systemColorSchemeDark();
}
