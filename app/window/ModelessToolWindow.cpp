#include "window/ModelessToolWindow.h"

#include "base/DebugLogFlag.h"

#include <QAction>
#include <QDebug>
#include <QDialog>
#include <QWidget>

namespace {
bool holdsKept(const QWidget* widget, const QList<QWidget*>& keep)
{
    for (const QWidget* kept : keep)
        if (kept && (kept == widget || widget->isAncestorOf(kept)))
            return true;
    return false;
}
} // namespace

ModelessToolWindow::ModelessToolWindow(QWidget* host, const QList<QWidget*>& alwaysKept,
                                       const QList<QAction*>& alwaysDisabled)
    : QObject(host), host(host)
{
    for (QWidget* widget : alwaysKept)
        this->alwaysKept.append(widget);
    for (QAction* action : alwaysDisabled)
        this->alwaysDisabled.append(action);
}

bool ModelessToolWindow::show(QDialog* dialog, const QList<QWidget*>& keep, const QList<QAction*>& disable,
                              CloseHandler closeHandler)
{
    if (!dialog || open)
        return false;
    open = dialog;
    handler = std::move(closeHandler);
    connect(dialog, &QDialog::finished, this, &ModelessToolWindow::closed);
    QList<QWidget*> kept = keep;
    for (const QPointer<QWidget>& widget : std::as_const(alwaysKept))
        kept.append(widget);
    disableAround(host, kept);
    QList<QAction*> disabled = disable;
    for (const QPointer<QAction>& action : std::as_const(alwaysDisabled))
        disabled.append(action);
    for (QAction* action : std::as_const(disabled)) {
        if (action && action->isEnabled()) {
            action->setEnabled(false);
            disabledActions.append(action);
        }
    }
    dialog->show();
    return true;
}

// Disables the children that hold no kept widget and walks into those that
// do, so the kept widgets' ancestors stay enabled and their siblings do not.
void ModelessToolWindow::disableAround(QWidget* parent, const QList<QWidget*>& keep)
{
    const QList<QWidget*> children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (child->isWindow() || keep.contains(child))
            continue; // dialogs and menus are windows of their own
        if (holdsKept(child, keep)) {
            disableAround(child, keep);
        } else if (child->isEnabled()) {
            child->setEnabled(false);
            disabledWidgets.append(child);
        }
    }
}

void ModelessToolWindow::restore()
{
    for (const QPointer<QWidget>& widget : std::as_const(disabledWidgets))
        if (widget)
            widget->setEnabled(true);
    for (const QPointer<QAction>& action : std::as_const(disabledActions))
        if (action)
            action->setEnabled(true);
    disabledWidgets.clear();
    disabledActions.clear();
}

void ModelessToolWindow::closed(int result)
{
    if (!open)
        return;
    if (debugLogFlag())
        qDebug() << "Modeless Closed " << result;
    QDialog* dialog = open;
    open.clear();
    disconnect(dialog, &QDialog::finished, this, &ModelessToolWindow::closed);
    restore();
    const CloseHandler run = std::move(handler);
    handler = {};
    if (run)
        run(result);
    dialog->deleteLater();
}
