#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class Preferences;
class QMainWindow;
class QScreen;
class QWidget;

// Where the main window goes back to when the program starts: the screen it
// was on (recognised by name and serial number), its place and size in
// device pixels relative to the screen's adjusted available area (so a
// changed scale factor neither moves nor shrinks it), its dock and tool-bar
// layout and its maximised state. The close handler stores the place with
// storeWindowPlacement and the first show restores it with
// restoreWindowGeometry: both measure from the same corner, so the window
// does not creep between starts. GUI thread only.

// The screen's name ("Built-in" for a laptop panel) and serial number, hashed
// (MD5, Base64).
QString screenIdentity(const QScreen* screen);
// The index of the first screen with the identity in the toolkit's list; -1
// for none or an empty identity.
int findScreenByIdentity(const QString& identity);

// The rectangle made to fit the area: no larger than the area, no further
// left or up than its edges, centred along an axis where it would reach past
// the far edge. Relative: in the area's coordinates.
QRect fitRectInArea(const QRect& area, const QRect& rect, bool relative);

// A window without a place of its own (a first start, Shift held at start)
// opens centred in the screen's free area, at its preferred size where that
// fits and no larger than the area.
void placeOnScreen(QMainWindow& window);

// Once the window manager has framed the shown window: moves and shrinks the
// window until its frame lies within the screen's free area (the frame's
// size is known only then).
void keepFrameOnScreen(QWidget& window);

// The space the window manager's frame takes (frame size minus client size).
QSize frameMargins(const QWidget* window);
// The available geometry with its top-left corner moved in by the margins
// and its size reduced by them: the area the client area may fill.
QRect adjustedAvailableArea(const QRect& available, const QSize& margins);

// The client rectangle (logical, absolute) as stored: relative to the
// adjusted area, corners in device pixels rounded away from zero, so that
// restoredClientRect gives the same rectangle back at any ratio of 1 and above.
QRect storedClientRect(const QRect& client, const QRect& adjustedArea, double ratio);
// The stored rectangle back in logical, absolute pixels (before fitting).
QRect restoredClientRect(const QRect& stored, const QRect& adjustedArea, double ratio);

// Writes WindowPosX/Y, WindowSizeX/Y (the normal geometry), WindowIsMaximized,
// WindowScreenHash, WindowScale and WindowState (for a main window).
void storeWindowPlacement(const QWidget& window, Preferences& prefs);

// What the restore asks of the main window beside its place: the stored
// icon and font sizes applied, the display checks and the docks' visibility.
class WindowRestoreTarget
{
public:
    virtual void setToolIconSize(int step) = 0;
    virtual void applyDisplayFontSize(float size) = 0;
    virtual void runDisplayChecks() = 0;
    virtual void applyDockVisibility() = 0;
    // Holding Shift at start opens the window at its default place.
    virtual bool shiftHeld() const = 0;

protected:
    ~WindowRestoreTarget() = default;
};

// Puts the window back as stored (call on its first show). Without a stored
// state or with a size not above 0 only the display checks run. Where the
// platform cannot place windows (Wayland), size, screen and maximised state
// are restored.
void restoreWindowGeometry(QMainWindow& window, const Preferences& prefs, WindowRestoreTarget& target);

// While a stored scale differs from the screen's: floating docks are resized
// by stored / current, docked ones keep their width (their maximum width is
// pinned to their minimum until releaseDockWidths).
void pinDockWidths(QMainWindow* window, float storedScale, float currentScale);
void releaseDockWidths(QMainWindow& window);
