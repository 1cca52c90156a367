#include "window/WindowPlacement.h"

#include "prefs/Preferences.h"
#include "base/DebugLogFlag.h"
#include "widgets/DevicePixels.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWindow>

#include <climits>
#include <cmath>

namespace {

const QString builtInName = QStringLiteral("Built-in");

// Laptop panels: their connector names on Linux, and the name other systems give them.
bool isBuiltInPanel(const QString& name)
{
    static const char* const connectors[] = {"eDP", "LVDS", "DSI"};
    for (const char* prefix : connectors) {
        if (name.startsWith(QLatin1String(prefix)))
            return true;
    }
    return name.contains(builtInName);
}

int awayFromZero(double value)
{
    return int(value >= 0.0 ? std::ceil(value) : std::floor(value));
}

bool canPlaceWindows()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QScreen* screenAt(int index)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    return index >= 0 && index < screens.size() ? screens[index] : nullptr;
}

void logRestore(const QMainWindow& window, const Preferences& prefs, int found, const QRect& stored,
                const QRect& logical)
{
    const QScreen* screen = window.screen();
    qDebug().noquote() << "\n\tRestore Main Window Position";
    qDebug().noquote() << "\t\t- Stored Screen Hash:\t\t" << prefs.WindowScreenHash
                       << (found >= 0 ? QStringLiteral("Found at Index %1").arg(found) : QStringLiteral("Not Found"));
    qDebug().noquote() << "\t\t- Moved to Screen:\t\t" << screen->name() << "\tDPI:\t" << screen->devicePixelRatio();
    qDebug() << "\t\t- Screen Geometry:\t\t" << screen->geometry() << "\tAdjusted:\t"
             << adjustedAvailableArea(screen->availableGeometry(), frameMargins(&window));
    qDebug() << "\t\t- Stored Window Geometry:\t" << stored << "\tVirtual:\t" << logical;
    qDebug() << "\t\t- Applied Window Geometry:\t" << window.geometry();
    qDebug() << "\t\t- Actual Window Size:\t" << window.frameGeometry().size();
    qDebug() << "\t\t- Window Offset:\t\t" << frameMargins(&window);
}

} // namespace

QString screenIdentity(const QScreen* screen)
{
    const QString name = isBuiltInPanel(screen->name()) ? builtInName : screen->name();
    const QByteArray digest = QCryptographicHash::hash((name + screen->serialNumber()).toLatin1(),
                                                       QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toBase64());
}

int findScreenByIdentity(const QString& identity)
{
    if (identity.isEmpty())
        return -1;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        if (screenIdentity(screens[i]) == identity)
            return i;
    }
    return -1;
}

QRect fitRectInArea(const QRect& area, const QRect& rect, bool relative)
{
    const int width = qMin(rect.width(), area.width());
    const int height = qMin(rect.height(), area.height());
    int x = qMax(rect.left(), area.left()) - area.left();
    int y = qMax(rect.top(), area.top()) - area.top();
    if (x + width > area.width())
        x = (area.width() - width) / 2;
    if (y + height > area.height())
        y = (area.height() - height) / 2;
    const QRect fitted(x, y, width, height);
    return relative ? fitted : fitted.translated(area.topLeft());
}

QSize frameMargins(const QWidget* window)
{
    return window->frameGeometry().size() - window->geometry().size();
}

QRect adjustedAvailableArea(const QRect& available, const QSize& margins)
{
    return {available.left() + margins.width(), available.top() + margins.height(),
            available.width() - margins.width(), available.height() - margins.height()};
}

QRect storedClientRect(const QRect& client, const QRect& adjustedArea, double ratio)
{
    const QRect relative = client.translated(-adjustedArea.topLeft());
    return {QPoint(awayFromZero(relative.left() * ratio), awayFromZero(relative.top() * ratio)),
            QPoint(awayFromZero(relative.right() * ratio), awayFromZero(relative.bottom() * ratio))};
}

QRect restoredClientRect(const QRect& stored, const QRect& adjustedArea, double ratio)
{
    return toLogicalRect(stored, ratio).translated(adjustedArea.topLeft());
}

void storeWindowPlacement(const QWidget& window, Preferences& prefs)
{
    const QScreen* screen = window.screen();
    const double ratio = window.devicePixelRatioF();
    const QRect area = adjustedAvailableArea(screen->availableGeometry(), frameMargins(&window));
    const bool maximized = window.isMaximized();
    const QRect client = maximized ? window.normalGeometry() : window.geometry();
    const QRect stored = storedClientRect(client, area, ratio);
    prefs.WindowPosX = float(stored.x());
    prefs.WindowPosY = float(stored.y());
    prefs.WindowSizeX = float(stored.width());
    prefs.WindowSizeY = float(stored.height());
    prefs.WindowIsMaximized = maximized;
    prefs.WindowScreenHash = screenIdentity(screen);
    prefs.WindowScale = float(ratio);
    if (const auto* mainWindow = qobject_cast<const QMainWindow*>(&window))
        prefs.WindowState = mainWindow->saveState(0);
}

void placeOnScreen(QMainWindow& window)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect area = adjustedAvailableArea(screen->availableGeometry(), frameMargins(&window));
    QRect rect(QPoint(), window.sizeHint().boundedTo(area.size()));
    rect.moveCenter(area.center());
    if (canPlaceWindows())
        window.setGeometry(rect);
    else
        window.resize(rect.size());
}

void keepFrameOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen || window.isMaximized() || window.isFullScreen())
        return;
    const QRect available = screen->availableGeometry();
    if (available.contains(window.frameGeometry()))
        return;
    // The client may fill the free area less the frame on each side.
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    const QRect area = available.adjusted(client.left() - frame.left(), client.top() - frame.top(),
                                          client.right() - frame.right(), client.bottom() - frame.bottom());
    const QRect fitted = fitRectInArea(area, client, false);
    if (canPlaceWindows())
        window.setGeometry(fitted);
    else
        window.resize(fitted.size());
}

void restoreWindowGeometry(QMainWindow& window, const Preferences& prefs, WindowRestoreTarget& target)
{
    if (debugLogFlag())
        qDebug() << "main showEvent";
    if (!prefs.WindowState.isEmpty()) {
        const bool validSize = prefs.WindowSizeX > 0.0f && prefs.WindowSizeY > 0.0f;
        if (target.shiftHeld() || !validSize) {
            if (debugLogFlag() && !validSize)
                qDebug() << "WinSize" << prefs.WindowSizeX << prefs.WindowSizeY << "not valid.";
            placeOnScreen(window);
            target.runDisplayChecks();
        } else {
            const int found = findScreenByIdentity(prefs.WindowScreenHash);
            QScreen* screen = found >= 0 ? screenAt(found) : window.screen();
            window.setScreen(screen);
            window.restoreState(prefs.WindowState, 0);
            pinDockWidths(&window, prefs.WindowScale, float(screen->devicePixelRatio()));
            const bool highDpi = prefs.highDpiActive;
            target.setToolIconSize(highDpi ? prefs.ToolButtonSizeHDPI : prefs.ToolButtonSize);
            target.applyDisplayFontSize(highDpi ? prefs.DisplayFontOffsetHDPI : prefs.DisplayFontHeight);

            const QRect stored(int(prefs.WindowPosX), int(prefs.WindowPosY), int(prefs.WindowSizeX),
                               int(prefs.WindowSizeY));
            const QRect area = adjustedAvailableArea(screen->availableGeometry(), frameMargins(&window));
            const QRect logical = restoredClientRect(stored, area, screen->devicePixelRatio());
            const QRect fitted = fitRectInArea(area, logical, false);
            if (canPlaceWindows())
                window.setGeometry(fitted);
            else
                window.resize(fitted.size());
            target.runDisplayChecks();
            if (prefs.WindowScale != float(window.devicePixelRatioF()))
                releaseDockWidths(window);
            if (debugLogFlag())
                logRestore(window, prefs, found, stored, logical);
            if (prefs.WindowIsMaximized)
                window.setWindowState(window.windowState() | Qt::WindowMaximized);
        }
    } else {
        placeOnScreen(window);
    }
    target.applyDockVisibility();
    if (debugLogFlag())
        qDebug() << "main showEvent completed";
}

void pinDockWidths(QMainWindow* window, float storedScale, float currentScale)
{
    if (!window || storedScale == currentScale || currentScale == 0.0f)
        return;
    const double factor = (storedScale == 0.0f ? currentScale : storedScale) / double(currentScale);
    for (QDockWidget* dock : window->findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly)) {
        if (dock->isFloating()) {
            dock->resize(int(std::round(dock->width() * factor)), int(std::round(dock->height() * factor)));
        } else if (dock->maximumWidth() != dock->minimumWidth()) {
            dock->setProperty("OldMaxWidth", dock->maximumWidth());
            dock->setMaximumWidth(dock->minimumWidth());
        }
    }
}

void releaseDockWidths(QMainWindow& window)
{
    for (QDockWidget* dock : window.findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly)) {
        if (dock->isFloating())
            continue;
        bool isNumber = false;
        const int width = dock->property("OldMaxWidth").toInt(&isNumber);
        dock->setMaximumWidth(isNumber ? width : QWIDGETSIZE_MAX);
    }
}
