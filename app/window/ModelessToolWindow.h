#pragma once

#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QWidget;

// The one tool window that may stay open beside the canvas. While it is open
// every part of the host window is disabled except the widgets the command
// keeps (and their ancestors), and the listed actions are disabled too (the
// host's own actions keep their shortcuts otherwise). Closing it enables
// exactly what was disabled, runs the close handler with the dialog's result
// and deletes the dialog later. GUI thread only.
class ModelessToolWindow : public QObject
{
    Q_OBJECT
public:
    using CloseHandler = std::function<void(int result)>;

    // alwaysKept stay usable and alwaysDisabled are disabled with every tool
    // window, on top of what each one keeps and disables.
    explicit ModelessToolWindow(QWidget* host, const QList<QWidget*>& alwaysKept = {},
                                const QList<QAction*>& alwaysDisabled = {});

    // False, with nothing changed, for a null dialog or while another tool
    // window is open; the caller then keeps its own set-up undone.
    bool show(QDialog* dialog, const QList<QWidget*>& keep, const QList<QAction*>& disable, CloseHandler handler);
    // The close handling (the dialog's finished signal): nothing when none is open.
    void closed(int result);

    QDialog* dialog() const { return open; }
    bool isOpen() const { return !open.isNull(); }

private:
    void disableAround(QWidget* parent, const QList<QWidget*>& keep);
    void restore();

    QWidget* host;
    QList<QPointer<QWidget>> alwaysKept;
    QList<QPointer<QAction>> alwaysDisabled;
    QPointer<QDialog> open;
    // hook-given: with each window it opens
    CloseHandler handler;
    QList<QPointer<QWidget>> disabledWidgets;
    QList<QPointer<QAction>> disabledActions;
};
