#include "widgets/MultiActionButton.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QGuiApplication>
#include <QScreen>
#include <QTimerEvent>
#include <QToolBar>

#include <algorithm>

namespace {
// The menu's corner badge in the disabled and every other icon mode.
const QColor disabledBadge(140, 140, 140, 192);
const QColor activeBadge(0, 192, 192, 192);
// The icon is drawn at this request size before the badge is added.
constexpr int badgeIconRequest = 128;
// Extra width beside the icon, in logical pixels, for the badge's click area.
constexpr int badgeClickWidth = 32;
} // namespace

MultiActionButton::MultiActionButton(QWidget* parent) : QToolButton(parent)
{
    setSizePolicy(QSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed, QSizePolicy::ToolButton));
    connect(this, &QToolButton::triggered, this, &MultiActionButton::button_triggered);
    connect(this, &QToolButton::clicked, this, &MultiActionButton::button_clicked);
}

MultiActionButton::~MultiActionButton() = default;

int MultiActionButton::badgeCorner(int side) const
{
    return int(float(side) * (1.0f - badgeFraction));
}

void MultiActionButton::addMenuAction(QAction* action)
{
    if (action && !actions.contains(action))
        actions.append(action);
}

void MultiActionButton::setCurrentAction(QAction* action)
{
    if (action == current || !actions.contains(action))
        return;
    switchTo(action);
}

void MultiActionButton::switchTo(QAction* action)
{
    if (current) {
        disconnect(current, &QAction::toggled, this, &MultiActionButton::action_toggled);
        disconnect(current, &QAction::changed, this, &MultiActionButton::action_changed);
    }
    current = action;
    updateFromAction();
    connect(current, &QAction::toggled, this, &MultiActionButton::action_toggled);
    connect(current, &QAction::changed, this, &MultiActionButton::action_changed);
}

void MultiActionButton::syncCheckedFromAction()
{
    if (isCheckable() && current)
        setChecked(current->isChecked());
}

void MultiActionButton::updateFromAction()
{
    if (!current)
        return;
    const QIcon source = current->icon();
    QIcon badged = source;
    const QIcon::Mode modes[] = {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected};
    const QIcon::State states[] = {QIcon::On, QIcon::Off};
    for (QIcon::Mode mode : modes) {
        for (QIcon::State state : states) {
            const QSize size = source.actualSize(QSize(badgeIconRequest, badgeIconRequest), mode, state);
            QPixmap pixmap = source.pixmap(size, mode, state);
            if (pixmap.isNull())
                continue;
            const int s = std::min(pixmap.width(), pixmap.height());
            const int c = badgeCorner(s);
            QPainter painter(&pixmap);
            painter.setBrush(mode == QIcon::Disabled ? disabledBadge : activeBadge);
            painter.drawPolygon(QPolygon({QPoint(s, c), QPoint(s, s), QPoint(c, s)}));
            painter.end();
            badged.addPixmap(pixmap, mode, state);
        }
    }
    setIcon(badged);
    setToolTip(current->toolTip());
    setCheckable(current->isCheckable());
    syncCheckedFromAction();
    setEnabled(current->isEnabled());

    updateMinimumWidth();
}

void MultiActionButton::updateMinimumWidth()
{
    const int iconWidth = iconSize().width();
    if (iconWidth == lastIconWidth)
        return;
    setMinimumWidth(0);
    // Truncated in single precision: a ratio of 1.15 adds 36 pixels, not 37.
    const int extra = int(float(devicePixelRatio()) * -float(badgeClickWidth));
    setMinimumWidth(minimumSizeHint().width() - extra);
    lastIconWidth = iconWidth;
}

void MultiActionButton::button_clicked()
{
    const QRect g = geometry();
    const QPoint p = (parentWidget() ? parentWidget()->mapFromGlobal(QCursor::pos()) : QCursor::pos()) - g.topLeft();
    const int s = std::min(g.width(), g.height());
    const int c = badgeCorner(s);
    if (c < p.x() + p.y() - (g.width() - s) / 2 - 2 * c)
        showActionMenu();
    else if (isEnabled() && current)
        current->trigger();
    syncCheckedFromAction();
}

void MultiActionButton::button_triggered(QAction* action)
{
    Q_UNUSED(action);
    syncCheckedFromAction();
}

void MultiActionButton::action_toggled(bool state)
{
    if (state != isChecked())
        setChecked(state);
}

void MultiActionButton::action_changed()
{
    if (current && current->isEnabled() != isEnabled())
        setEnabled(current->isEnabled());
}

void MultiActionButton::mousePressEvent(QMouseEvent* event)
{
    QToolButton::mousePressEvent(event);
    if (isDown())
        holdTimerId = startTimer(holdDelayMs, Qt::CoarseTimer);
}

void MultiActionButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (holdTimerId != 0) {
        killTimer(holdTimerId);
        holdTimerId = 0;
    }
    QToolButton::mouseReleaseEvent(event);
}

void MultiActionButton::timerEvent(QTimerEvent* event)
{
    if (holdTimerId == 0 || event->timerId() != holdTimerId) {
        QToolButton::timerEvent(event);
        return;
    }
    killTimer(holdTimerId);
    holdTimerId = 0;
    showActionMenu();
    syncCheckedFromAction();
}

void MultiActionButton::showActionMenu()
{
    setChecked(false);
    menu = new QMenu(this);
    for (QAction* action : std::as_const(actions))
        menu->addAction(action);
    const auto* bar = qobject_cast<QToolBar*>(parentWidget());
    const bool horizontal = !bar || bar->orientation() == Qt::Horizontal;
    QAction* chosen = menu->exec(menuPosition(horizontal, menu->sizeHint()));
    if (chosen && chosen != current && actions.contains(chosen))
        switchTo(chosen);
    delete menu;
    menu = nullptr;
    setDown(false);
}

QPoint MultiActionButton::menuPosition(bool horizontal, const QSize& menuSize) const
{
    const QRect r = rect();
    const int mw = menuSize.width();
    const int mh = menuSize.height();
    const QScreen* screen = this->screen();
    if (const QScreen* under = QGuiApplication::screenAt(mapToGlobal(r.center())))
        screen = under;
    const QRect a = screen ? screen->availableGeometry() : QRect();
    const bool leftToRight = layoutDirection() == Qt::LeftToRight;
    QPoint p;
    if (horizontal) {
        const bool above = a.bottom() < mapToGlobal(QPoint(0, r.bottom())).y() + mh;
        if (leftToRight) {
            p = above ? mapToGlobal(QPoint(r.left(), r.top() - mh)) : mapToGlobal(r.bottomLeft());
        } else {
            p = above ? mapToGlobal(QPoint(r.right(), r.top() - mh)) : mapToGlobal(r.bottomRight());
            p.rx() -= mw;
        }
    } else if (leftToRight) {
        if (a.right() < mapToGlobal(QPoint(r.right(), 0)).x() + mw)
            p = mapToGlobal(QPoint(r.left() - mw, r.top()));
        else
            p = mapToGlobal(r.topRight());
    } else {
        if (a.left() < mapToGlobal(QPoint(r.left(), 0)).x() - mw) {
            p = mapToGlobal(r.topLeft());
            p.rx() -= mw;
        } else {
            p = mapToGlobal(r.topRight());
        }
    }
    p.setX(std::max(a.left(), std::min(p.x(), a.right() - mw)));
    p.ry() += 1;
    return p;
}
