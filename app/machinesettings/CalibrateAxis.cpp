#include "machinesettings/CalibrateAxis.h"

#include "prefs/Preferences.h"
#include "messages/MessageBoxes.h"

#include "laser/framework/Protocol.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>

#include <cmath>

namespace {

// A step value change beyond these factors is asked about: a typed 2 for 198
// would make every move a hundred times longer.
constexpr double smallestPlainFactor = 0.8;
constexpr double largestPlainFactor = 1.25;

QString stepText(double value) { return QString::number(value, 'g', 6); }

bool differs(double a, double b) { return std::isnan(a) || std::isnan(b) || a != b; }

// What outlives the dialog until the program ends: the global record's
// members, or the dialog's own while there is no record.
struct CalibrationMemory {
    QString* lastAxis;
    QMap<QString, double>* distances;
    int units;
};

CalibrationMemory calibrationMemory(Preferences* prefs)
{
    if (prefs)
        return {&prefs->lastCalibrationAxis, &prefs->axisCalibrationValues, prefs->units()};
    static QString lastAxis = QStringLiteral("X");
    static QMap<QString, double> distances;
    return {&lastAxis, &distances, 1};
}

QDoubleSpinBox* distanceBox(QWidget* parent, const char* name, const QString& tip)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setDecimals(4);
    box->setRange(0.1, 5000.0);
    box->setSingleStep(0.1);
    box->setValue(100.0);
    box->setToolTip(tip);
    return box;
}

} // namespace

CalibrateAxis::CalibrateAxis(const QMap<int, QVariant>& values, const QMap<QString, int>& axes,
                             const QMap<QString, QString>& labels, Protocol* driver, Preferences* prefs,
                             QWidget* parent)
    : QDialog(parent), values(values), axes(axes), labels(labels), driver(driver), prefs(prefs)
{
    buildForm();
    fillAxes();
}

int CalibrateAxis::exec()
{
    if (!driver) {
        setResult(Rejected);
        return Rejected;
    }
    return QDialog::exec();
}

void CalibrateAxis::buildForm()
{
    setObjectName(QStringLiteral("CalibrateAxis"));
    setWindowTitle(tr("Calibrate Axis"));
    resize(325, 260);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* gridLayout_2 = new QGridLayout(this);
    auto* gridLayout = new QGridLayout;
    gridLayout_2->addLayout(gridLayout, 0, 0);

    cbAxis = new QComboBox(this);
    cbAxis->setObjectName(QStringLiteral("cbAxis"));
    cbAxis->setToolTip(tr("Axis to be calibrated (Axes other than X, Y, and Z may be called something different on your machine)"));
    lblCurStepsHeader = new QLabel(tr("Current steps/mm"), this);
    lblCurStepsHeader->setObjectName(QStringLiteral("lblCurStepsHeader"));
    lblCurSteps = new QLabel(QStringLiteral("100"), this);
    lblCurSteps->setObjectName(QStringLiteral("lblCurSteps"));
    lblCurSteps->setToolTip(tr("Current step value from your controller"));
    dsReqDist = distanceBox(this, "dsReqDist", tr("Distance you told the machine to move (units do not matter)"));
    dsActDist = distanceBox(this, "dsActDist", tr("Actual distance the axis moved (units do not matter)"));
    lblNewStepsHeader = new QLabel(tr("New steps/mm"), this);
    lblNewStepsHeader->setObjectName(QStringLiteral("lblNewStepsHeader"));
    lblNewSteps = new QLabel(QStringLiteral("101"), this);
    lblNewSteps->setObjectName(QStringLiteral("lblNewSteps"));
    lblNewSteps->setToolTip(tr("Step value to be written to your controller"));

    gridLayout->addWidget(new QLabel(tr("Calibration Axis"), this), 0, 0);
    gridLayout->addWidget(cbAxis, 0, 1);
    gridLayout->addWidget(lblCurStepsHeader, 1, 0);
    gridLayout->addWidget(lblCurSteps, 1, 1);
    gridLayout->addWidget(new QLabel(tr("Requested Distance"), this), 2, 0);
    gridLayout->addWidget(dsReqDist, 2, 1);
    gridLayout->addWidget(new QLabel(tr("Actual Distance"), this), 3, 0);
    gridLayout->addWidget(dsActDist, 3, 1);
    gridLayout->addWidget(lblNewStepsHeader, 4, 0);
    gridLayout->addWidget(lblNewSteps, 4, 1);
    auto* lblQueued = new QLabel(tr("Queued Changes"), this);
    lblQueued->setObjectName(QStringLiteral("lblQueued"));
    lblQueued->setAlignment(Qt::AlignCenter);
    gridLayout->addWidget(lblQueued, 5, 0, 1, 2);
    gridLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 6, 0, 1, 2);
    listChanges = new QListWidget(this);
    listChanges->setObjectName(QStringLiteral("listChanges"));
    QFont listFont = listChanges->font();
    listFont.setPointSize(12);
    listChanges->setFont(listFont);
    listChanges->setFocusPolicy(Qt::NoFocus);
    listChanges->setResizeMode(QListView::Adjust);
    gridLayout->addWidget(listChanges, 7, 0, 1, 2);
    auto* horizontalLayout = new QHBoxLayout;
    horizontalLayout->addStretch(1);
    pbWrite = new QPushButton(tr("Write"), this);
    pbWrite->setObjectName(QStringLiteral("pbWrite"));
    pbWrite->setToolTip(tr("Write new step value to your controller"));
    pbCancel = new QPushButton(tr("Cancel"), this);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    pbCancel->setToolTip(tr("Exit without making changes"));
    horizontalLayout->addWidget(pbWrite);
    horizontalLayout->addWidget(pbCancel);
    gridLayout->addLayout(horizontalLayout, 8, 0, 1, 2);

    setTabOrder(dsReqDist, dsActDist);
    setTabOrder(dsActDist, pbWrite);
    setTabOrder(pbWrite, pbCancel);
    setTabOrder(pbCancel, cbAxis);
    setTabOrder(cbAxis, listChanges);

    connect(cbAxis, &QComboBox::currentIndexChanged, this, &CalibrateAxis::on_cbAxis_currentIndexChanged);
    connect(dsReqDist, &QDoubleSpinBox::valueChanged, this, &CalibrateAxis::on_dsReqDist_valueChanged);
    connect(dsActDist, &QDoubleSpinBox::valueChanged, this, &CalibrateAxis::on_dsActDist_valueChanged);
    connect(pbWrite, &QPushButton::clicked, this, &CalibrateAxis::on_pbWrite_clicked);
    connect(pbCancel, &QPushButton::clicked, this, &CalibrateAxis::on_pbCancel_clicked);
}

double CalibrateAxis::stepValue(const QString& axis) const { return values.value(axes.value(axis)).toDouble(); }

void CalibrateAxis::fillAxes()
{
    {
        const QSignalBlocker blocker(cbAxis);
        for (auto it = axes.constBegin(); it != axes.constEnd(); ++it)
            cbAxis->addItem(it.key()); // QMap: ascending names
    }
    for (auto it = axes.constBegin(); it != axes.constEnd(); ++it) {
        currentSteps.insert(it.key(), stepValue(it.key()));
        newSteps.insert(it.key(), stepValue(it.key()));
        measuredDistances.insert(it.key(), 0.0);
    }
    const QString remembered = *calibrationMemory(prefs).lastAxis;
    if (axes.contains(remembered))
        selectAxis(remembered);
    else if (!axes.isEmpty())
        selectAxis(axes.firstKey());
}

void CalibrateAxis::selectAxis(const QString& axis)
{
    currentAxis = axis;
    if (cbAxis->currentText() != axis) {
        const QSignalBlocker blocker(cbAxis);
        cbAxis->setCurrentIndex(cbAxis->findText(axis, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    currentStep = stepValue(axis);
    updateChanges();
    const CalibrationMemory memory = calibrationMemory(prefs);
    const bool metric = memory.units == 0 || memory.units == 1;
    const bool zAxis = axis == QStringLiteral("Z");
    const double fallback = metric ? (zAxis ? 25.0 : 200.0) : (zAxis ? 1.0 : 8.0);
    const double requested = memory.distances->value(axis, fallback);
    const double measured = measuredDistances.value(axis) != 0.0 ? measuredDistances.value(axis) : requested;
    dsReqDist->setValue(requested);
    dsActDist->setValue(measured);
    const QString label = labels.value(axis);
    lblCurStepsHeader->setText(tr("Current ") + label);
    lblNewStepsHeader->setText(tr("New ") + label);
    recalculate();
}

void CalibrateAxis::recalculate()
{
    const double requested = dsReqDist->value();
    const double actual = dsActDist->value();
    measuredDistances.insert(currentAxis, actual);
    const double ratio = requested / actual;
    const double step = driver && driver->StoresStepLength() ? currentStep / ratio : currentStep * ratio;
    newSteps.insert(currentAxis, step);
    calibrationMemory(prefs).distances->insert(currentAxis, requested);
    updateChanges();
}

void CalibrateAxis::updateChanges()
{
    lblCurSteps->setText(stepText(currentSteps.value(currentAxis)));
    lblNewSteps->setText(stepText(newSteps.value(currentAxis)));
    listChanges->clear();
    for (auto it = axes.constBegin(); it != axes.constEnd(); ++it) {
        const double from = currentSteps.value(it.key());
        const double to = newSteps.value(it.key());
        if (differs(from, to))
            listChanges->addItem(QStringLiteral("%1: %2 -> %3").arg(it.key(), stepText(from), stepText(to)));
    }
    pbWrite->setEnabled(listChanges->count() > 0);
    if (listChanges->count() == 0)
        listChanges->addItem(tr("No Current Calibration Changes"));
}

void CalibrateAxis::on_cbAxis_currentIndexChanged(int index) { selectAxis(cbAxis->itemText(index)); }
void CalibrateAxis::on_dsReqDist_valueChanged(double) { recalculate(); }
void CalibrateAxis::on_dsActDist_valueChanged(double) { recalculate(); }

QMap<int, QVariant> CalibrateAxis::queuedWrites() const
{
    QMap<int, QVariant> writes;
    for (auto it = axes.constBegin(); it != axes.constEnd(); ++it) {
        if (differs(currentSteps.value(it.key()), newSteps.value(it.key())))
            writes.insert(it.value(), newSteps.value(it.key()));
    }
    return writes;
}

bool CalibrateAxis::confirmSafeSteps(const QMap<int, QVariant>& writes)
{
    QStringList large;
    for (auto it = axes.constBegin(); it != axes.constEnd(); ++it) {
        if (!writes.contains(it.value()))
            continue;
        const double from = currentSteps.value(it.key());
        const double to = newSteps.value(it.key());
        if (!std::isfinite(to) || to <= 0.0) {
            showCriticalMessage(tr("Invalid Step Value"),
                                tr("The new step value for %1 (%2) cannot be used. Nothing was written.")
                                    .arg(it.key(), stepText(to)),
                                false, false, this);
            return false;
        }
        const double factor = to / from;
        if (!std::isfinite(factor) || factor < smallestPlainFactor || factor > largestPlainFactor)
            large << QStringLiteral("%1: %2 -> %3").arg(it.key(), stepText(from), stepText(to));
    }
    if (large.isEmpty())
        return true;
    return showWarningMessage(tr("Large Step Change"),
                              tr("These step values change by more than a fifth:\n%1\n\nA mistyped distance makes every "
                                 "move that much longer or shorter. Write them anyway?")
                                  .arg(large.join(QLatin1Char('\n'))),
                              true, false, this);
}

void CalibrateAxis::on_pbWrite_clicked()
{
    *calibrationMemory(prefs).lastAxis = currentAxis;
    const QMap<int, QVariant> writes = queuedWrites();
    if (writes.isEmpty() || !driver)
        return;
    if (!confirmSafeSteps(writes))
        return;
    if (beforeWrite && !beforeWrite())
        return;
    if (!driver->WriteMachineSettings(writes)) {
        showCriticalMessage(tr("Calibration Failed"),
                            tr("The controller did not take the new step values. Check the connection and try again."),
                            false, false, this);
        return;
    }
    accept();
}

void CalibrateAxis::on_pbCancel_clicked()
{
    *calibrationMemory(prefs).lastAxis = currentAxis;
    reject();
}
