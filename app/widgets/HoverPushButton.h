#pragma once

#include <QPushButton>

// A push button that signals when the pointer enters, leaves, or rests on it
// for hoverDelayMs (once per entry).
class HoverPushButton : public QPushButton
{
    Q_OBJECT
public:
    static constexpr int hoverDelayMs = 200;

    Q_INVOKABLE explicit HoverPushButton(QWidget* parent = nullptr);
    ~HoverPushButton() override;

    bool hoverTimerRunning() const { return hoverTimerId != 0; }

signals:
    void HoverEnter();
    void HoverLeave();
    void HoverTrigger();

protected:
    void timerEvent(QTimerEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void stopHoverTimer();

    int hoverTimerId = 0; // 0 while no timer runs
};
