#include "devices/InitialDeviceDialog.h"

#include "ui_InitialDeviceDialog.h"

namespace {
const QString productName = QStringLiteral("Corvane");
}

InitialDeviceDialog::InitialDeviceDialog(QWidget* parent) : QDialog(parent), ui(new Ui::InitialDeviceDialog)
{
    ui->setupUi(this);
    ui->lblMsg->setText(ui->lblMsg->text().arg(productName));
    ui->pbQuit->setText(ui->pbQuit->text().arg(productName));
}

InitialDeviceDialog::~InitialDeviceDialog() = default;

void InitialDeviceDialog::on_pbGoBack_clicked()
{
    done(GoBack);
}

void InitialDeviceDialog::on_pbNoDevice_clicked()
{
    done(NoDevice);
}

void InitialDeviceDialog::on_pbQuit_clicked()
{
    done(Quit);
}
