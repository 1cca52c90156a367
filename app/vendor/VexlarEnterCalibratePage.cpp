#include "vendor/VexlarEnterCalibratePage.h"

#include "vendor/VexlarCalibrateWizard.h"
#include "vendor/VexlarGuidePage.h"

#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"

#include <cmath>

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace vexlarguide;

namespace {

const auto calibrationOffsetKey = "CalibrationZOffset"_L1;
constexpr int entryTextPointSize = 13;

// The labels of the focus card's lines: -10 to 15, one decimal.
QDoubleSpinBox* calibrationOffsetBox(const char* name, QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setAlignment(Qt::AlignCenter);
    box->setDecimals(1);
    box->setRange(-10.0, 15.0);
    box->setSingleStep(1.0);
    QFont font = box->font();
    font.setPointSize(entryTextPointSize);
    box->setFont(font);
    return box;
}

QJsonObject* calibratedSettings(const QWizard* wizard)
{
    UserDevice* device = calibratedDevice(wizard);
    return device ? &device->Settings : nullptr;
}

float storedCalibrationOffset(const QJsonObject* settings)
{
    float offset = 0.0f;
    if (settings)
        readJsonFloat(*settings, calibrationOffsetKey, offset);
    return offset;
}

// The mean of two boxes of one decimal has at most two.
QString calibrationOffsetText(float offset)
{
    return QString::number(std::round(double(offset) * 100.0) / 100.0, 'g', 6);
}

} // namespace

// --- Vexlar 2 ---

VexlarEnterCalibratePage::VexlarEnterCalibratePage(QWidget* parent)
    : QWizardPage(parent)
{
    QVBoxLayout* column = pageColumn(this);
    addCentred(column, picture(QStringLiteral(":/res/vexlar/Calibration_Lineart_05.png"), pictureSize(), this));
    QLabel* instruction =
        text(tr("Choose the numbers that correspond with the thinnest lines and enter their values below:"),
             entryTextPointSize, this);
    addCentred(column, instruction);

    auto* boxes = new QHBoxLayout;
    boxes->addStretch(1);
    boxes->addWidget(new QLabel(tr("Thinnest vertical line"), this));
    sbCalibrateVertical = calibrationOffsetBox("sbCalibrateVertical", this);
    boxes->addWidget(sbCalibrateVertical);
    boxes->addWidget(new QLabel(tr("Thinnest horizontal line"), this));
    sbCalibrateHorizontal = calibrationOffsetBox("sbCalibrateHorizontal", this);
    boxes->addWidget(sbCalibrateHorizontal);
    boxes->addStretch(1);
    column->addLayout(boxes);

    lblComputedCalibration = new QLabel(tr("Computed calibration value:"), this);
    lblComputedCalibration->setObjectName(QStringLiteral("lblComputedCalibration"));
    addCentred(column, lblComputedCalibration);

    for (QDoubleSpinBox* box : {sbCalibrateVertical, sbCalibrateHorizontal})
        connect(box, &QDoubleSpinBox::valueChanged, this, &VexlarEnterCalibratePage::showComputedValue);
}

void VexlarEnterCalibratePage::initializePage()
{
    settings = calibratedSettings(wizard());
    const float offset = storedCalibrationOffset(settings);
    // A box whose value changes shows the mean; unchanged boxes leave the label's text.
    sbCalibrateVertical->setValue(offset);
    sbCalibrateHorizontal->setValue(offset);
}

float VexlarEnterCalibratePage::offset() const
{
    return (float(sbCalibrateVertical->value()) + float(sbCalibrateHorizontal->value())) * 0.5f;
}

void VexlarEnterCalibratePage::showComputedValue()
{
    lblComputedCalibration->setText(tr("Computed calibration value: %1 mm").arg(calibrationOffsetText(offset())));
}

bool VexlarEnterCalibratePage::validatePage()
{
    if (settings)
        writeJsonFloat(*settings, calibrationOffsetKey, offset());
    return true;
}

// --- Vexlar Pro ---

Vexlar3EnterCalibratePage::Vexlar3EnterCalibratePage(QWidget* parent)
    : QWizardPage(parent)
{
    QVBoxLayout* column = pageColumn(this);
    addVerticalStretch(column);
    addCentred(column, picture(QStringLiteral(":/res/vexlar/VPro_FocusCard.jpg"), {597, 365}, this));
    QLabel* instruction =
        text(tr("Select the number above the thinnest section of the horizontal line:"), entryTextPointSize, this);
    instruction->setAlignment(Qt::AlignCenter);
    addCentred(column, instruction);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(new QLabel(tr("Thinnest point:"), this));
    sbCalibrate = calibrationOffsetBox("sbCalibrate", this);
    row->addWidget(sbCalibrate);
    row->addStretch(1);
    column->addLayout(row);
    addVerticalStretch(column);
}

void Vexlar3EnterCalibratePage::initializePage()
{
    settings = calibratedSettings(wizard());
    sbCalibrate->setValue(storedCalibrationOffset(settings));
}

bool Vexlar3EnterCalibratePage::validatePage()
{
    if (settings)
        writeJsonFloat(*settings, calibrationOffsetKey, float(sbCalibrate->value()));
    return true;
}
