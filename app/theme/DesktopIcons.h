#pragma once

#include <QHash>
#include <QString>

// The program's icons that the desktop's freedesktop icon theme draws. The
// code names every icon by its resource path (":/res/icons/x.png"); this one
// table gives the theme's name for those a standard icon fits, and the icon
// plug-in hands out the theme's picture for them. Every other icon, and every
// listed one the theme lacks, is our own drawing from resources/sources/.
const QHash<QString, QString>& desktopIconNames();
// The theme's name for a resource path; empty for our own drawings.
QString desktopIconName(const QString& resourcePath);

// The names of the icon themes the program chooses: Breeze with a light
// program theme, Breeze Dark (light lines) with a dark one; Breeze is the
// fallback for a name the chosen one lacks.
inline constexpr char lightDesktopIconTheme[] = "breeze";
inline constexpr char darkDesktopIconTheme[] = "breeze-dark";

// Chooses Breeze or Breeze Dark with the program's theme, puts the system's
// icon folders on the theme search path (so the theme is found under any
// desktop and under a bare X server) and publishes the table to the icon
// plug-in. Without an application object only the theme is chosen. GUI thread.
void applyDesktopIconTheme(bool darkProgramTheme);
