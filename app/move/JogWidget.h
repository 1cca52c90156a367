#pragma once

#include <QWidget>

class Core_MachineControl;
class MachineSession;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

// A compact jog pad for the camera set-up pages: X, Y and Z steps and Home
// through the machine-control service, with its own step and speed boxes.
// The pad borrows the machine session's jog settings for one move and puts
// the previous values back, so it never changes the Move window's settings;
// its boxes show the session's control units.
class JogWidget : public QWidget
{
    Q_OBJECT
public:
    JogWidget(MachineSession& machine, Core_MachineControl* control, QWidget* parent = nullptr);

    QPushButton* yPosButton() const { return yPos; }
    QPushButton* yNegButton() const { return yNeg; }
    QPushButton* xNegButton() const { return xNeg; }
    QPushButton* xPosButton() const { return xPos; }
    QPushButton* homeButton() const { return home; }
    QPushButton* zNegButton() const { return zNeg; }
    QPushButton* zPosButton() const { return zPos; }
    QDoubleSpinBox* distanceBox() const { return distance; }
    QDoubleSpinBox* zDistanceBox() const { return zDistance; }
    QDoubleSpinBox* speedBox() const { return speed; }

signals:
    // Emitted before any move of a button starts (also when it is then refused).
    void aboutToJog();

public slots:
    void onYRearClicked();
    void onYFrontClicked();
    void onRightClicked();
    void onLeftClicked();
    void onJogZNegClicked();
    void onJogZPosClicked();
    void onHomeXYClicked();

private:
    QPushButton* makeButton(const QString& tip, const char* icon, void (JogWidget::*slot)());
    QDoubleSpinBox* makeBox(double min, double max, double step, double value);
    void buildLayout();
    void applyUnits();
    void jogXY(int dx, int dy);
    void jogZ(int dir);

    MachineSession& machine;
    Core_MachineControl* control;
    QPushButton* yPos;
    QPushButton* yNeg;
    QPushButton* xNeg;
    QPushButton* xPos;
    QPushButton* home;
    QPushButton* zNeg;
    QPushButton* zPos;
    QDoubleSpinBox* distance;
    QDoubleSpinBox* zDistance;
    QDoubleSpinBox* speed;
    QLabel* distanceUnit;
    QLabel* zDistanceUnit;
    QLabel* speedUnit;
};
