#pragma once

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

// Walks through the modal windows a road opens, one step per window in
// order, as a user would: a step waits until a window it accepts is the
// active modal widget, then acts on it from inside that window's own event
// loop. The action runs from a zero-time timer of its own, so a click that
// opens the next modal window does not hold up the steps that answer it.
// Windows beyond the steps are left open (a test that meets one more hangs
// visibly rather than passing); pending() names the step still waited for.
class ModalDialogDriver
{
public:
    struct Step {
        QString name;
        // Whether the step takes this window (the active modal widget).
        std::function<bool(QWidget&)> accepts;
        std::function<void(QWidget&)> act;
    };

    explicit ModalDialogDriver(QList<Step> steps) : steps(std::move(steps))
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
        timer.start();
    }
    ~ModalDialogDriver() { timer.stop(); }
    ModalDialogDriver(const ModalDialogDriver&) = delete;
    ModalDialogDriver& operator=(const ModalDialogDriver&) = delete;

    // A step for a window of class W (and the check, when given).
    template <class W>
    static Step on(const QString& name, std::function<void(W&)> act, std::function<bool(W&)> check = {})
    {
        return {name,
                [check](QWidget& widget) {
                    auto* window = qobject_cast<W*>(&widget);
                    return window && (!check || check(*window));
                },
                [act](QWidget& widget) { act(static_cast<W&>(widget)); }};
    }

    bool finished() const { return next >= steps.size(); }
    QString pending() const { return finished() ? QString() : steps.at(next).name; }
    const QStringList& taken() const { return done; }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (actionQueued || finished() || !modal || !modal->isVisible())
            return;
        const Step& step = steps.at(next);
        if (!step.accepts(*modal))
            return;
        ++next;
        done.append(step.name);
        actionQueued = true;
        QPointer<QWidget> target(modal);
        QTimer::singleShot(0, &timer, [this, target, act = step.act] {
            actionQueued = false;
            if (target)
                act(*target);
        });
    }

    QList<Step> steps;
    qsizetype next = 0;
    QStringList done;
    bool actionQueued = false; // until the action starts: the window has not changed yet
    QTimer timer;
};
