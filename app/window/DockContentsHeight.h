#pragma once

#include <QObject>

class QDockWidget;

// Holds a side dock at the height its contents ask for, as they show and
// hide controls: the dock shows them all without scrolling and takes no more,
// so the docks above or below it get the rest. The window keeps a dock's
// height until the user drags it, so each new height is also given to the
// dock in its window, as is the caller's minimum once switched off. A dock
// with tabs beside it is only held at its minimum. GUI thread only.
class DockContentsHeight : public QObject
{
public:
    // The dock's holder, made on the first use.
    static DockContentsHeight& of(QDockWidget& dock);

    // Off, the minimum height is the caller's to set (before the call).
    void setOn(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit DockContentsHeight(QDockWidget& dock);
    QWidget* contents() const;
    void follow();
    void resizeInWindow(int height);

    QDockWidget& dock;
    bool on = false;
};
