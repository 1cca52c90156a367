#include "vendor/TanvikDeviceInfo.h"

#include "laser/gcode/Protocol_GRBL_Tanvik.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int tanvikFirstRefreshMs = 10;
// Where the driver keeps each temperature (Protocol_GRBL_Tanvik::temperature).
enum class TanvikTemperature { Room = 0, Outlet = 1, Tank = 2 };
float tanvikTemperature(const Protocol_GRBL_Tanvik& driver, TanvikTemperature which)
{
    return driver.temperature(int(which));
}

// Adds a row of a caption and its centred value "0" to the grid.
QLabel* addTanvikValueRow(QGridLayout* grid, int row, const char* captionName, const QString& caption, const char* valueName)
{
    auto* captionLabel = new QLabel(caption);
    captionLabel->setObjectName(QLatin1String(captionName));
    auto* value = new QLabel(QStringLiteral("0"));
    value->setObjectName(QLatin1String(valueName));
    value->setAlignment(Qt::AlignCenter);
    grid->addWidget(captionLabel, row, 0);
    grid->addWidget(value, row, 1);
    return value;
}

QGridLayout* tanvikGroupGrid(QGroupBox* group)
{
    auto* grid = new QGridLayout(group);
    QMargins margins = grid->contentsMargins();
    margins.setTop(6);
    margins.setBottom(6);
    grid->setContentsMargins(margins);
    return grid;
}

} // namespace

TanvikDeviceInfo::TanvikDeviceInfo(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TanvikDeviceInfo"));
    setWindowTitle(tr("Tanvik"));
    resize(264, 281);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);

    auto* device = new QGroupBox(tr("Tanvik Device"), this);
    device->setObjectName(QStringLiteral("groupBox"));
    QGridLayout* deviceGrid = tanvikGroupGrid(device);
    lblName = addTanvikValueRow(deviceGrid, 0, "label", tr("Name:"), "lblName");
    lblSoftwareVersion = addTanvikValueRow(deviceGrid, 1, "label_2", tr("Software Version:"), "lblSoftwareVersion");
    lblHardwareVersion = addTanvikValueRow(deviceGrid, 2, "label_3", tr("Hardware Version:"), "lblHardwareVersion");
    column->addWidget(device, 4);

    auto* status = new QGroupBox(tr("Status"), this);
    status->setObjectName(QStringLiteral("groupBox_2"));
    QGridLayout* statusGrid = tanvikGroupGrid(status);
    lblRoomTemp = addTanvikValueRow(statusGrid, 0, "label_4", tr("Room Temperature:"), "lblRoomTemp");
    lblOutletTemp = addTanvikValueRow(statusGrid, 1, "label_5", tr("Outlet Temperature:"), "lblOutletTemp");
    lblTankTemp = addTanvikValueRow(statusGrid, 2, "label_6", tr("Tank Temperature:"), "lblTankTemp");
    auto* refreshButton = new QPushButton(tr("Refresh"), status);
    refreshButton->setObjectName(QStringLiteral("pbRefresh"));
    statusGrid->addWidget(refreshButton, 3, 0, 1, 2);
    column->addWidget(status, 5);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);

    QMetaObject::connectSlotsByName(this);
    QTimer::singleShot(tanvikFirstRefreshMs, this, &TanvikDeviceInfo::first_shown);
}

QString TanvikDeviceInfo::temperatureText(float celsius)
{
    return QStringLiteral("%1").arg(double(celsius), 0, 'g', 6);
}

void TanvikDeviceInfo::first_shown()
{
    refresh();
}

void TanvikDeviceInfo::on_pbRefresh_clicked()
{
    refresh();
}

void TanvikDeviceInfo::refresh()
{
    if (!driver)
        return;
    // Either query may go unanswered: the driver then keeps what it had.
    driver->queryDeviceInfo();
    driver->queryAdc();
    lblName->setText(QString::fromUtf8(driver->deviceName()));
    lblHardwareVersion->setText(QString::fromUtf8(driver->hardwareVersion()));
    lblSoftwareVersion->setText(QString::fromUtf8(driver->softwareVersion()));
    lblRoomTemp->setText(temperatureText(tanvikTemperature(*driver, TanvikTemperature::Room)));
    lblOutletTemp->setText(temperatureText(tanvikTemperature(*driver, TanvikTemperature::Outlet)));
    lblTankTemp->setText(temperatureText(tanvikTemperature(*driver, TanvikTemperature::Tank)));
}
