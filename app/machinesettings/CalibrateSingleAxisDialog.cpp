#include "machinesettings/CalibrateSingleAxisDialog.h"

#include "messages/MessageBoxes.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>

namespace {

QDoubleSpinBox* numberBox(QWidget* parent, const char* name, int decimals, double maximum, bool enabled)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setDecimals(decimals);
    box->setRange(0.0, maximum);
    box->setEnabled(enabled);
    return box;
}

} // namespace

CalibrateSingleAxisDialog::CalibrateSingleAxisDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CalibrateSingleAxisDialog"));
    setWindowTitle(tr("Calibrate Axis"));
    resize(273, 173);
    auto* gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setColumnStretch(0, 1);
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    gridLayout->addWidget(lblTitle, 0, 0, 1, 2);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    gridLayout->addWidget(line, 1, 0, 1, 2);
    sbRequested = numberBox(this, "sbRequested", 4, 10000.0, true);
    sbMeasured = numberBox(this, "sbMeasured", 4, 10000.0, true);
    sbCurrent = numberBox(this, "sbCurrent", 2, 10000000.0, false);
    sbAdjusted = numberBox(this, "sbAdjusted", 2, 10000000.0, false);
    sbRequested->setValue(requested);
    sbMeasured->setValue(measured);
    // Marked so that the translation tools collect the labels tr() looks up below.
    const std::pair<const char*, QDoubleSpinBox*> rows[] = {{QT_TR_NOOP("Requested size:"), sbRequested},
                                                            {QT_TR_NOOP("Measured size:"), sbMeasured},
                                                            {QT_TR_NOOP("Current:"), sbCurrent},
                                                            {QT_TR_NOOP("Adjusted:"), sbAdjusted}};
    int row = 2;
    for (const auto& [text, box] : rows) {
        auto* label = new QLabel(tr(text), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        gridLayout->addWidget(label, row, 0);
        gridLayout->addWidget(box, row, 1);
        ++row;
    }
    auto* buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    gridLayout->addWidget(buttonBox, row, 0, 1, 2);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(sbRequested, &QDoubleSpinBox::valueChanged, this, &CalibrateSingleAxisDialog::on_sbRequested_valueChanged);
    connect(sbMeasured, &QDoubleSpinBox::valueChanged, this, &CalibrateSingleAxisDialog::on_sbMeasured_valueChanged);
}

void CalibrateSingleAxisDialog::setTitle(const QString& text) { lblTitle->setText(text); }

void CalibrateSingleAxisDialog::setCurrentValue(double value)
{
    current = value;
    sbCurrent->setValue(value);
    recompute();
}

void CalibrateSingleAxisDialog::on_sbRequested_valueChanged(double value)
{
    requested = value;
    recompute();
}

void CalibrateSingleAxisDialog::on_sbMeasured_valueChanged(double value)
{
    measured = value;
    recompute();
}

void CalibrateSingleAxisDialog::recompute()
{
    adjusted = measured != 0.0 ? requested / measured * current : 0.0;
    sbAdjusted->setValue(adjusted);
}

void CalibrateSingleAxisDialog::accept()
{
    if (requested <= 0.0 || measured <= 0.0) {
        showWarningMessage(tr("Calibrate Axis"),
                           requested <= 0.0 ? tr("Enter the requested size of the test move: it must be more than 0.")
                                            : tr("Enter the size you measured: it must be more than 0."),
                           false, false, this);
        return;
    }
    QDialog::accept();
}
