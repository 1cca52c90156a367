#pragma once

#include <QObject>

#include <functional>

// Turns Return and keypad Enter on the watched object into a callback; the
// key never reaches the object, also without a callback. A child of the
// watched object.
class EnterFilterLambda : public QObject
{
    Q_OBJECT
public:
    EnterFilterLambda(QObject* watched, std::function<void()> callback);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> callback;
};
