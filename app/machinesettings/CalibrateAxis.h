#pragma once

#include <QDialog>
#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>

class Preferences;
class Protocol;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;

// Corrects the step values the controller keeps for its axes from a test
// move: the distance the machine was told to move and the one it really
// moved give the new value (steps per distance grow with the ratio, a stored
// step length shrinks). Corrections queue up per axis and go out in one
// write. Accepted means the controller took them.
//
// Before the write: values that are not finite or not above 0 are refused,
// a change outside 0.8 to 1.25 of the current value is asked about, and the
// opener's beforeWrite hook (the settings backup) must agree.
class CalibrateAxis : public QDialog
{
    Q_OBJECT
public:
    // values: setting id -> value; axes: axis name -> setting id of its step
    // value; labels: axis name -> that setting's label. A driver is needed:
    // without one the dialog ends rejected when run. The last axis and distances
    // are kept in prefs (none: in the dialog's own memory until the program ends).
    CalibrateAxis(const QMap<int, QVariant>& values, const QMap<QString, int>& axes,
                  const QMap<QString, QString>& labels, Protocol* driver, Preferences* prefs,
                  QWidget* parent = nullptr);

    void setBeforeWrite(std::function<bool()> hook) { beforeWrite = std::move(hook); }

    int exec() override;

private slots:
    void on_cbAxis_currentIndexChanged(int index);
    void on_dsReqDist_valueChanged(double value);
    void on_dsActDist_valueChanged(double value);
    void on_pbWrite_clicked();
    void on_pbCancel_clicked();

private:
    void buildForm();
    void fillAxes();
    void selectAxis(const QString& axis);
    void recalculate();
    void updateChanges();
    QMap<int, QVariant> queuedWrites() const;
    bool confirmSafeSteps(const QMap<int, QVariant>& writes);
    double stepValue(const QString& axis) const;

    QMap<int, QVariant> values;
    QMap<QString, int> axes;
    QMap<QString, QString> labels;
    Protocol* driver;
    Preferences* prefs;
    // hook-given: by the machine settings page; none writes at once
    std::function<bool()> beforeWrite;

    QString currentAxis;
    double currentStep = 0.0;
    QMap<QString, double> currentSteps;
    QMap<QString, double> newSteps;
    QMap<QString, double> measuredDistances;

    QComboBox* cbAxis = nullptr;
    QLabel* lblCurStepsHeader = nullptr;
    QLabel* lblCurSteps = nullptr;
    QDoubleSpinBox* dsReqDist = nullptr;
    QDoubleSpinBox* dsActDist = nullptr;
    QLabel* lblNewStepsHeader = nullptr;
    QLabel* lblNewSteps = nullptr;
    QListWidget* listChanges = nullptr;
    QPushButton* pbWrite = nullptr;
    QPushButton* pbCancel = nullptr;
};
