#include "window/DisplayChecks.h"

#include "prefs/Preferences.h"
#include "base/DebugLogFlag.h"
#include "messages/AlertIcons.h"
#include "messages/MessageBoxes.h"
#include "shell/EnvironmentSettings.h"
#include "widgets/DevicePixels.h"
#include "window/WindowPlacement.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDockWidget>
#include <QGridLayout>
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>

#include <algorithm>
#include <array>
#include <set>

namespace {

// Widths and heights this layout needs: a base plus one step per font size
// (from 8) and per icon size step.
constexpr std::array<int, 17> fontWidths{948, 35, 25, 57, 14, 44, 36, 37, 31, 47, 41, 25, 42, 34, 46, 35, 43};
constexpr std::array<int, 7> iconWidths{0, 24, 24, 32, 32, 48, 48};
constexpr std::array<int, 17> fontHeights{925, 3, 7, 4, 5, 12, 26, 12, 12, 15, 32, 43, 20, 20, 44, 20, 20};
constexpr std::array<int, 7> iconHeights{0, 12, 12, 16, 16, 24, 24};
constexpr int smallestFont = 8;
constexpr int largestFont = 24;
constexpr float fontStepsPerIconStep = 2.4285715f;
const QSize smallestSuitableScreen(1366, 1077);

template <std::size_t N>
int sumTo(const std::array<int, N>& steps, int last)
{
    int sum = 0;
    for (int i = 0; i <= qMin(last, int(N) - 1); ++i)
        sum += steps[i];
    return sum;
}

QString tr(const char* text, const char* comment)
{
    return QCoreApplication::translate("QObject", text, comment);
}

QString proposalText(bool fontLine, bool iconLine, bool dockLine, bool highDpiLine)
{
    QString text = tr("\nThe following setting changes can be automatically applied to improve usability:\n", "display check");
    if (fontLine)
        text += tr("  - Decrease the UI Font size.\n", "display check");
    if (iconLine)
        text += tr("  - Decrease the Toolbar Icon size.\n", "display check");
    if (dockLine)
        text += tr("  - Use minimal dock layout.\n", "display check");
    if (highDpiLine)
        text += tr("  - Disable High DPI Scaling.\n", "display check");
    return text + QStringLiteral("\n") + tr("Click Accept to apply these changes and restart the application.\n", "display check") +
           tr("Click Ignore to continue.\n", "display check");
}

QSize physicalAvailableSize(const QScreen* screen)
{
    return toDeviceSizeRounded(screen->availableSize(), screen->devicePixelRatio());
}

// Moves the window onto the screen, fitted into its area.
void moveToScreen(QMainWindow& window, QScreen* screen)
{
    const QSize margins = frameMargins(&window);
    const double factor = window.devicePixelRatioF() / screen->devicePixelRatio();
    const QRect area = adjustedAvailableArea(screen->availableGeometry(),
                                             QSize(int(margins.width() * factor), int(margins.height() * factor)));
    window.setScreen(screen);
    window.setGeometry(fitRectInArea(area, window.frameGeometry(), false));
}

} // namespace

DisplaySize findFittingDisplaySize(int availableWidth, int availableHeight)
{
    for (int i = int(iconWidths.size()) - 1; i >= 0; --i) {
        const int first = int(float(i + 1) * fontStepsPerIconStep);
        const int last = int(float(i) * fontStepsPerIconStep) + 1;
        for (int j = first; j >= last; --j) {
            const int width = sumTo(iconWidths, i) + sumTo(fontWidths, j);
            const int height = sumTo(iconHeights, i) + sumTo(fontHeights, j);
            if (width < availableWidth && height < availableHeight)
                return {qMin(j + smallestFont, largestFont), i};
        }
    }
    return {};
}

bool isSuitableScreenSize(const QSize& physical)
{
    return physical.width() >= smallestSuitableScreen.width() && physical.height() >= smallestSuitableScreen.height();
}

bool windowTooTall(const QWidget* widget)
{
    const QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen)
        return false;
    // The frame's own height (title bar, borders) counts on top of the minimum.
    // The available area already leaves out the desktop's panels.
    const int needed = widget->frameGeometry().height() + widget->minimumHeight() - widget->height();
    return needed > screen->availableGeometry().height();
}

int countDockRows(const QMainWindow& window, Qt::DockWidgetArea area)
{
    std::set<const QDockWidget*> counted;
    int rows = 0;
    for (QDockWidget* dock : window.findChildren<QDockWidget*>()) {
        if (window.dockWidgetArea(dock) != area || dock->isFloating())
            continue;
        const QString name = dock->objectName();
        if (name == u"dwBottom" || name == u"dwTop")
            continue;
        const QList<QDockWidget*> tabbed = window.tabifiedDockWidgets(dock);
        const bool groupCounted =
            std::any_of(tabbed.begin(), tabbed.end(), [&](const QDockWidget* other) { return counted.count(other); });
        if (!groupCounted)
            ++rows;
        counted.insert(dock);
    }
    return rows;
}

void useMinimalDockLayout(QMainWindow& window, Preferences* prefs)
{
    for (Qt::DockWidgetArea area : {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea}) {
        QList<QDockWidget*> docked;
        for (QDockWidget* dock : window.findChildren<QDockWidget*>()) {
            if (window.dockWidgetArea(dock) == area && !dock->isFloating())
                docked.append(dock);
        }
        for (int i = 1; i < docked.size(); ++i)
            window.tabifyDockWidget(docked.first(), docked[i]);
    }
    if (prefs)
        prefs->WindowState = window.saveState(0);
}

bool fitWindowToScreen(QMainWindow* window)
{
    if (!window)
        return false;
    const QSize available = window->screen()->availableSize();
    const QSize frame = window->frameGeometry().size();
    if (available.width() >= frame.width() && available.height() >= frame.height())
        return true;
    const QSize target = available - frameMargins(window);
    const auto fits = [&] {
        return window->width() <= target.width() && window->height() <= target.height();
    };
    if (fits())
        return true;
    const QSize oldMaximum = window->maximumSize();
    const QSize newMinimum = window->minimumSize().boundedTo(target);
    window->setMinimumSize(0, 0);
    window->setMaximumSize(target);
    window->adjustSize();
    window->setMaximumSize(oldMaximum);
    window->setMinimumSize(newMinimum);
    return fits();
}

bool proposeDisplaySettingChanges(const QString& message, bool highDpiScaling, int fontSize, int iconStep,
                                  bool minimalDocks, Preferences* prefs, QMainWindow* parent)
{
    prepareAlertIcons(float(parent ? parent->devicePixelRatioF() : qApp->devicePixelRatio()));
    QMessageBox box(parent);
    box.setWindowTitle(tr("Apply Settings Change", "display check"));
    box.setText(message);
    box.setIconPixmap(alertIcon(AlertIcon::Information));
    QPushButton* accept = box.addButton(tr("&Accept", "display check"), QMessageBox::AcceptRole);
    QPushButton* ignore = box.addButton(tr("&Ignore", "display check"), QMessageBox::DestructiveRole);
    QPushButton* never = box.addButton(tr("&Do Not Show Again", "display check"), QMessageBox::RejectRole);
    box.setDefaultButton(accept);
    box.setEscapeButton(never);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(600, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                      grid->columnCount());
    box.setMinimumWidth(qMax(500, box.sizeHint().width()));
    box.exec();
    if (box.clickedButton() == ignore)
        return false;
    if (box.clickedButton() != accept) {
        if (prefs)
            prefs->WindowScaleIgnoreChecks = true;
        return false;
    }
    if (prefs) {
        prefs->DisplayFontHeight = float(fontSize);
        prefs->ToolButtonSize = iconStep;
    }
    if (minimalDocks && parent)
        useMinimalDockLayout(*parent, prefs);
    EnvironmentSettings environment;
    environment.load();
    environment.setHighDpiScaling(highDpiScaling);
    environment.save();
    return true;
}

bool checkDisplaySuitability(QMainWindow* window, const DisplayCheckTarget& target, Preferences* prefs)
{
    if (!window || !prefs)
        return false;
    const bool fontReducible = prefs->DisplayFontHeight != float(smallestFont);
    const int iconStep = prefs->ToolButtonSize;
    const bool highDpi = prefs->highDpiActive;
    const bool fontAboveDefault = prefs->DisplayFontHeight > float(target.defaultFontPixelSize());
    const QSize physicalFrame = toDeviceSizeRounded(window->frameGeometry().size(), window->devicePixelRatioF());
    const int rows = countDockRows(*window, Qt::RightDockWidgetArea);
    const bool canOffer = fontReducible || iconStep >= 1 || highDpi;

    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* best = window->screen();
    bool anySuitable = false;
    for (QScreen* screen : screens) {
        const QSize physical = physicalAvailableSize(screen);
        if (!isSuitableScreenSize(physical))
            continue;
        anySuitable = true;
        const QSize bestSize = physicalAvailableSize(best);
        if (screens.size() > 1 && physical.width() > bestSize.width() && physical.height() > bestSize.height())
            best = screen;
    }

    if (!anySuitable) {
        QString message = screens.size() > 1
                              ? tr("None of the connected displays meet the minimum recommended resolution.\nYou can still use the application, but some UI elements may not be visible or may behave incorrectly.\n", "display check")
                              : tr("The connected display does not meet the minimum recommended resolution.\nYou can still use the application, but some UI elements may not be visible or may behave incorrectly.\n", "display check");
        if (!canOffer) {
            const bool keepChecking = askWarningTwoWay(tr("Screen Resolution", "display check"), message,
                                                       tr("&Continue", "display check"),
                                                       tr("&Do Not Show Again", "display check"), true, window);
            if (!keepChecking)
                prefs->WindowScaleIgnoreChecks = true;
            return false;
        }
        message += proposalText(fontReducible, iconStep >= 1, rows > 1, highDpi);
        return proposeDisplaySettingChanges(message, false, fontReducible ? smallestFont : int(prefs->DisplayFontHeight),
                                            iconStep >= 1 ? 0 : iconStep, true, prefs, window);
    }

    const int stored = findScreenByIdentity(prefs->WindowScreenHash);
    const bool staysOnStored = screens.size() > 1 && stored >= 0 && screens[stored] == window->screen() &&
                               isSuitableScreenSize(physicalAvailableSize(window->screen()));
    if (!staysOnStored && best != window->screen())
        moveToScreen(*window, best);

    const QSize available = window->screen()->availableSize();
    if (available.width() >= smallestSuitableScreen.width() && available.height() >= smallestSuitableScreen.height() &&
        available.width() >= physicalFrame.width() && available.height() >= physicalFrame.height())
        return false;
    if (!canOffer)
        return false;
    const bool scaleIssue = highDpi && window->screen()->devicePixelRatio() > 1.0;
    QString message = scaleIssue
                          ? tr("The current OS display scale settings will prevent the application from displaying correctly on your screen.\n", "display check")
                          : tr("Current user settings may cause some UI elements to behave incorrectly or not fit on screen.\n", "display check");
    const DisplaySize fitting = findFittingDisplaySize(available.width() - frameMargins(window).width(),
                                                       available.height() - frameMargins(window).height());
    int font = int(prefs->DisplayFontHeight);
    int icons = iconStep;
    bool fontLine = false;
    bool iconLine = false;
    if (scaleIssue ? fontAboveDefault : fontReducible) {
        fontLine = true;
        font = scaleIssue ? 7 : fitting.fontSize;
    }
    if (scaleIssue ? iconStep > 2 : iconStep >= 1) {
        iconLine = true;
        icons = scaleIssue ? 2 : fitting.iconStep;
    }
    message += proposalText(fontLine, iconLine, false, highDpi);
    return proposeDisplaySettingChanges(message, false, font, icons, true, prefs, window);
}

void runDisplayChecks(QMainWindow* window, DisplayCheckTarget& target, Preferences* prefs)
{
    if (!window || (prefs && prefs->WindowScaleIgnoreChecks))
        return;
    if (debugLogFlag())
        qDebug() << "Right Dock Area Row Count = " << countDockRows(*window, Qt::RightDockWidgetArea);
    if (!fitWindowToScreen(window) && checkDisplaySuitability(window, target, prefs))
        target.restart();
}
