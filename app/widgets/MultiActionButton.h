#pragma once

#include <QList>
#include <QPoint>
#include <QSize>
#include <QToolButton>

class QAction;
class QMenu;

// A tool button for a group of actions, of which one (the current action) is
// shown and run by a plain click. A triangle in the icon's lower right corner
// marks the group: a click there, or holding the button for holdDelayMs,
// opens a menu of all the actions; the chosen one runs and becomes current.
// The button mirrors the current action's icon, tool tip, checkable, checked
// and enabled state. The actions stay owned by their owner.
class MultiActionButton : public QToolButton
{
    Q_OBJECT
public:
    static constexpr int holdDelayMs = 250;

    explicit MultiActionButton(QWidget* parent = nullptr);
    ~MultiActionButton() override;

    // Appends the action to the group unless it is already there.
    void addMenuAction(QAction* action);
    // Makes a member of the group current; others are ignored.
    void setCurrentAction(QAction* action);
    QAction* currentAction() const { return current; }
    const QList<QAction*>& menuActions() const { return actions; }

    void showActionMenu();
    // Where the menu of the given size opens, in global coordinates.
    QPoint menuPosition(bool horizontal, const QSize& menuSize) const;
    void updateFromAction();
    // Widens the button by the corner triangle's click area (32 pixels times
    // the device pixel ratio) over its minimum size hint; runs once per icon
    // width, so call it after giving the button a new icon size.
    void updateMinimumWidth();

    // The menu while it is open (for tests and accessibility), else null.
    QMenu* openMenu() const { return menu; }

private slots:
    void button_clicked();
    void button_triggered(QAction* action);
    void action_toggled(bool state);
    void action_changed();

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void switchTo(QAction* action);
    void syncCheckedFromAction();
    int badgeCorner(int side) const;

    QList<QAction*> actions; // the group, in menu order
    QAction* current = nullptr;
    int holdTimerId = 0;
    float badgeFraction = 0.5f; // size of the corner triangle and of its click area
    int lastIconWidth = 0;
    QMenu* menu = nullptr;
};
