#pragma once

#include <QObject>

// Every dialog the program shows opens within the screen's free area: once
// the window manager has framed it, a dialog whose frame reaches past an edge
// (a title bar above the top, buttons below the bottom) is moved and, where
// its minimum allows, shrunk into the area (keepFrameOnScreen); a dialog too
// narrow for its title bar's text is widened first. Watches the whole
// application while it exists.
class DialogsOnScreen : public QObject
{
    Q_OBJECT
public:
    explicit DialogsOnScreen(QObject* parent = nullptr);
    ~DialogsOnScreen() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
};
