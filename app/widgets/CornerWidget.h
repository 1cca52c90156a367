#pragma once

#include <QWidget>

class QGroupBox;
class QRadioButton;

// The origin-corner chooser: a titled group of four radio buttons at the
// corners of a square. A corner is a horizontal position (0 left, 2 right)
// and a vertical one (0 upper, 2 bottom); it starts at the bottom-left.
class CornerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CornerWidget(QWidget* parent = nullptr);

    // Stores both positions and checks the corner's button; any other value
    // than 0 or 2 stores and checks nothing.
    void setCorner(int horizontal, int vertical);
    // The stored positions (the last corner set or clicked).
    void getCorner(int& horizontal, int& vertical) const;
    void setTitle(const QString& title);

    QRadioButton* button(int horizontal, int vertical) const;

private:
    QGroupBox* group;
    QRadioButton* buttons[2][2] = {}; // [vertical / 2][horizontal / 2]
    int cornerH = 0;
    int cornerV = 2;
};
