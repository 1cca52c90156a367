#pragma once

#include <QSize>
#include <QString>

class Preferences;
class QMainWindow;
class QWidget;

// Whether the main window fits its display, and what to offer when it does
// not: a smaller font, smaller tool icons, a one-row dock layout and high-DPI
// scaling off, after which the program restarts. The changes go into the
// preferences record given (none: nothing is stored). GUI thread only.

// The font size (8 to 24) and tool icon step (0 to 6) whose layout fits into
// the available size (logical pixels); 8 and 0 when none does.
struct DisplaySize {
    int fontSize = 8;
    int iconStep = 0;
};
DisplaySize findFittingDisplaySize(int availableWidth, int availableHeight);

// Whether the widget with its frame, at its minimum height, is taller than
// its screen's available height; false without a screen.
bool windowTooTall(const QWidget* widget);

// A screen whose available area has at least 1366 x 1077 device pixels.
bool isSuitableScreenSize(const QSize& physical);

// Separate tab groups of docked docks in the area (the top and bottom docks
// "dwTop" and "dwBottom" not counted).
int countDockRows(const QMainWindow& window, Qt::DockWidgetArea area);
// Tabifies the docked docks of the left and of the right area onto the first
// of each, then stores the window's state in WindowState.
void useMinimalDockLayout(QMainWindow& window, Preferences* prefs);
// Shrinks the window to its screen's available area where it is larger;
// true when it fits now.
bool fitWindowToScreen(QMainWindow* window);

// What the checks need from the main window.
class DisplayCheckTarget
{
public:
    // The UI font's pixel size before any display font size was applied.
    virtual int defaultFontPixelSize() const = 0;
    // Restarts the program at once (without asking, keeping the project).
    virtual void restart() = 0;

protected:
    ~DisplayCheckTarget() = default;
};

// Offers the changes in the message; true when accepted (they are then in
// the preferences and the environment settings, and a restart is due).
// "Do Not Show Again", Escape and closing switch the checks off.
bool proposeDisplaySettingChanges(const QString& message, bool highDpiScaling, int fontSize, int iconStep,
                                  bool minimalDocks, Preferences* prefs, QMainWindow* parent);
// Tells the user why the window does not fit and offers the changes; may
// move the window to a screen that suits. True when a restart is due.
bool checkDisplaySuitability(QMainWindow* window, const DisplayCheckTarget& target, Preferences* prefs);
// The checks after the window was placed (nothing once switched off).
void runDisplayChecks(QMainWindow* window, DisplayCheckTarget& target, Preferences* prefs);
