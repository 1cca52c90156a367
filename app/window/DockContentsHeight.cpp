#include "window/DockContentsHeight.h"

#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QScrollArea>
#include <QStyle>

namespace {
constexpr const char* holderName = "dockContentsHeight";
} // namespace

DockContentsHeight& DockContentsHeight::of(QDockWidget& dock)
{
    if (auto* held = dynamic_cast<DockContentsHeight*>(
            dock.findChild<QObject*>(QLatin1String(holderName), Qt::FindDirectChildrenOnly)))
        return *held;
    return *new DockContentsHeight(dock);
}

DockContentsHeight::DockContentsHeight(QDockWidget& dock) : QObject(&dock), dock(dock)
{
    setObjectName(QLatin1String(holderName));
}

// The dock's contents, inside its scroll area when it has one.
QWidget* DockContentsHeight::contents() const
{
    const auto* scroll = qobject_cast<const QScrollArea*>(dock.widget());
    return scroll && scroll->widget() ? scroll->widget() : dock.widget();
}

void DockContentsHeight::setOn(bool onNow)
{
    const bool wasOn = on;
    on = onNow;
    if (QWidget* inner = contents(); inner && on != wasOn) {
        if (on)
            inner->installEventFilter(this);
        else
            inner->removeEventFilter(this);
    }
    if (on)
        follow();
    else if (wasOn)
        resizeInWindow(dock.minimumHeight());
}

bool DockContentsHeight::eventFilter(QObject* watched, QEvent* event)
{
    // Only the contents are watched; the dock may be in its destructor.
    if (on && event->type() == QEvent::LayoutRequest && watched != &dock)
        follow();
    return QObject::eventFilter(watched, event);
}

// The dock's title and frame (its layout's minimum over its widget's, asked
// with no minimum of its own) and the height the contents' layout asks for.
void DockContentsHeight::follow()
{
    QWidget* inner = dock.widget();
    QWidget* shown = contents();
    if (!inner || !shown)
        return;
    const int kept = dock.minimumHeight();
    dock.setMinimumHeight(0);
    const int chrome = dock.minimumSizeHint().height() - qMax(inner->minimumSizeHint().height(), inner->minimumHeight());
    const auto* scroll = qobject_cast<const QScrollArea*>(inner);
    const int height = chrome + shown->sizeHint().height() + (scroll && scroll != shown ? 2 * scroll->frameWidth() : 0);
    dock.setMinimumHeight(height);
    if (height != kept)
        resizeInWindow(height);
}

// The window keeps the docks' heights as they were last set, and sets one
// dock's without giving the room to the others: the dock above gets the rest
// of the column in the same step.
void DockContentsHeight::resizeInWindow(int height)
{
    auto* window = qobject_cast<QMainWindow*>(dock.parentWidget());
    if (!window || dock.isFloating() || !window->tabifiedDockWidgets(&dock).isEmpty())
        return;
    const QRect own = dock.geometry();
    QDockWidget* above = nullptr;
    for (QDockWidget* other : window->findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect shown = other->geometry();
        if (other == &dock || !other->isVisible() || other->isFloating() ||
            window->dockWidgetArea(other) != window->dockWidgetArea(&dock) || shown.bottom() >= own.top() ||
            shown.right() < own.left() || shown.left() > own.right())
            continue;
        if (!above || shown.bottom() > above->geometry().bottom())
            above = other;
    }
    if (!above) {
        window->resizeDocks({&dock}, {height}, Qt::Vertical);
        return;
    }
    // The dock above with its tab bar, if it has one, down to the separator.
    const int separator = window->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, window);
    const int column = own.bottom() + 1 - above->geometry().top();
    window->resizeDocks({above, &dock}, {column - separator - height, height}, Qt::Vertical);
}
