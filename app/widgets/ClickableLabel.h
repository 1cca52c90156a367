#pragma once

#include <QLabel>

// A label that signals a press of the left mouse button. Presses are not
// passed on to the label.
class ClickableLabel : public QLabel
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit ClickableLabel(QWidget* parent = nullptr);
    ~ClickableLabel() override;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
