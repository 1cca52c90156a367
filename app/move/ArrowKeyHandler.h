#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Sends arrow-key presses on a dialog's controls to the dialog itself, so a
// dialog that nudges with the arrow keys gets them even while a button or
// spin box has the focus. Other keys, and all releases, go their usual way.
class ArrowKeyHandler : public QObject
{
    Q_OBJECT
public:
    explicit ArrowKeyHandler(QWidget* target, QObject* parent = nullptr);

    void setTarget(QWidget* widget) { target = widget; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> target;
};
