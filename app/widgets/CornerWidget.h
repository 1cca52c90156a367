#pragma once

#include <QWidget>

#include <memory>

class QRadioButton;
namespace Ui {
class CornerWidget;
}

// The origin-corner chooser: a titled group of four radio buttons at the
// corners of a square. A corner is a horizontal position (0 left, 2 right)
// and a vertical one (0 upper, 2 lower), the outer values of the nine-place
// origin chooser; it starts at the lower left.
class CornerWidget : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit CornerWidget(QWidget* parent = nullptr);
    ~CornerWidget() override;

    // Stores both positions and checks the corner's button; a pair that is
    // no corner is stored and leaves the buttons as they are.
    void setCorner(int horizontal, int vertical);
    // The stored positions (the last corner set or clicked).
    void getCorner(int& horizontal, int& vertical) const;
    void setTitle(const QString& title);

    // The button of a corner (positions 0 or 2).
    QRadioButton* button(int horizontal, int vertical) const;

private slots:
    void on_rb_UR_clicked();
    void on_rb_UL_clicked();
    void on_rb_BR_clicked();
    void on_rb_BL_clicked();

private:
    void store(int newHorizontal, int newVertical);

    std::unique_ptr<Ui::CornerWidget> ui;
    int horizontal = 0;
    int vertical = 2;
};
