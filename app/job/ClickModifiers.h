#pragma once

#include <QObject>

class QWidget;

// The keyboard modifiers of the mouse click that pressed a watched button.
// A button's clicked signal comes from the mouse or the keyboard alike; a
// command that lets Shift change what the machine does (fire the beam while
// framing) must take it from a click only. take() hands out the modifiers of
// a click in progress and nothing for a keyboard press or shortcut.
// The Send button also reads the click's modifiers: Shift alone runs the job
// it stores.
class ClickModifiers : public QObject
{
public:
    explicit ClickModifiers(QObject* parent);
    void watch(QWidget* button);
    // The click's modifiers, once; none when no click is in progress.
    Qt::KeyboardModifiers take();
    bool clickInProgress() const { return clicking; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Qt::KeyboardModifiers held;
    bool clicking = false;
};
