#include "galvo/CalibrateGalvoFieldDialog.h"

#include "galvo/GalvoFieldSize.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

#include <cmath>

namespace {

QDoubleSpinBox* fieldNumberBox(const char* name, int decimals, double low, double high, const QString& suffix,
                          bool editable, QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setDecimals(decimals);
    box->setRange(low, high);
    box->setSuffix(suffix);
    if (!editable) {
        box->setEnabled(false);
        box->setReadOnly(true);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    }
    return box;
}

} // namespace

CalibrateGalvoFieldDialog::CalibrateGalvoFieldDialog(QWidget* parent) : QDialog(parent)
{
    buildForm();
    QMetaObject::connectSlotsByName(this);
    updateControls();
}

void CalibrateGalvoFieldDialog::buildForm()
{
    setWindowTitle(tr("Adjust Galvo Field Size"));
    resize(364, 238);
    auto* grid = new QGridLayout(this);
    const QString mm = tr("mm");
    sbNewField = fieldNumberBox("sbNewField", 3, 10.0, 1000.0, mm, true, this);
    sbCurrentField = fieldNumberBox("sbCurrentField", 3, 10.0, 1000.0, mm, false, this);
    sbMaximumField = fieldNumberBox("sbMaximumField", 3, 10.0, 1000.0, mm, false, this);
    sbG1Scale = fieldNumberBox("sbG1Scale", 4, 0.0, 500.0, tr("%"), false, this);
    sbG2Scale = fieldNumberBox("sbG2Scale", 4, 0.0, 500.0, tr("%"), false, this);
    sbG1Scale->setValue(100.0);
    sbG2Scale->setValue(100.0);

    auto* newLabel = new QLabel(tr("New Field Size:"), this);
    const QString newTip = tr("Enter the size you would like to use, up to the maximum field size shown below");
    newLabel->setToolTip(newTip);
    sbNewField->setToolTip(newTip);
    auto* maximumLabel = new QLabel(tr("Maximum Field Size:"), this);
    const QString maximumTip = tr("The maximum usable field size, based on your current field and scale factors");
    maximumLabel->setToolTip(maximumTip);
    sbMaximumField->setToolTip(maximumTip);

    grid->addWidget(new QLabel(this), 0, 0);
    grid->addWidget(newLabel, 0, 1);
    grid->addWidget(sbNewField, 0, 2);
    grid->addWidget(new QLabel(this), 0, 3);
    grid->addWidget(new QLabel(tr("Current Field Size:"), this), 1, 1);
    grid->addWidget(sbCurrentField, 1, 2);
    grid->addWidget(maximumLabel, 2, 1);
    grid->addWidget(sbMaximumField, 2, 2);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, 3, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Adjusted Galvo 1 Scale:"), this), 4, 1);
    grid->addWidget(sbG1Scale, 4, 2);
    grid->addWidget(new QLabel(tr("Adjusted Galvo 2 Scale:"), this), 5, 1);
    grid->addWidget(sbG2Scale, 5, 2);
    grid->addWidget(new QLabel(this), 6, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(6, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 7, 1, 1, 2);
}

void CalibrateGalvoFieldDialog::fill(float field, float scale1, float scale2)
{
    currentFieldSize = newFieldSize = field;
    currentGalvo1Scale = newGalvo1Scale = scale1;
    currentGalvo2Scale = newGalvo2Scale = scale2;
    maximumFieldSize = GalvoFieldSize::maximumField(field, scale1, scale2);
    sbMaximumField->setValue(maximumFieldSize);
    const QSignalBlocker quiet(sbNewField);
    sbNewField->setMaximum(maximumFieldSize);
    updateControls();
}

void CalibrateGalvoFieldDialog::on_sbNewField_valueChanged(double value)
{
    const GalvoFieldSize::Scaled chosen = GalvoFieldSize::rescaled(float(value), maximumFieldSize, currentFieldSize,
                                                                   currentGalvo1Scale, currentGalvo2Scale);
    newFieldSize = chosen.field;
    newGalvo1Scale = chosen.scale1;
    newGalvo2Scale = chosen.scale2;
    updateControls();
}

void CalibrateGalvoFieldDialog::updateControls()
{
    // Only a value the box does not show already is set: resetting the text
    // while the user types would move the cursor under their fingers.
    if (std::abs(sbNewField->value() - double(newFieldSize)) > 0.0005) {
        const QSignalBlocker quiet(sbNewField);
        sbNewField->setValue(newFieldSize);
    }
    sbCurrentField->setValue(currentFieldSize);
    sbG1Scale->setValue(double(newGalvo1Scale) * 100.0);
    sbG2Scale->setValue(double(newGalvo2Scale) * 100.0);
}
