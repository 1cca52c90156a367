#pragma once

#include <QWidget>

class QLabel;

// A one-line status: a small alert icon and a bold text (the device settings
// dialog and the new-device wizard show one under their address field).
class StatusWidget : public QWidget
{
    Q_OBJECT
public:
    enum Level { Information = 0, Question = 1, Warning = 2, Critical = 3, Success = 4 };

    explicit StatusWidget(QWidget* parent = nullptr);

    // Shows the level's icon, 20 pixels square at the widget's pixel ratio,
    // and the text. Another level keeps the icon shown before.
    void setStatus(const QString& text, int level);

    QLabel* iconLabel() const { return icon; }
    QLabel* textLabel() const { return label; }

private:
    QLabel* icon;
    QLabel* label;
};
