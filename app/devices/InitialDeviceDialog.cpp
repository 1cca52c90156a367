#include "devices/InitialDeviceDialog.h"

#include "ui_InitialDeviceDialog.h"

namespace {
const QString productName = QStringLiteral("Corvane");
constexpr int messageWidth = 460;
}

InitialDeviceDialog::InitialDeviceDialog(QWidget* parent) : QDialog(parent), ui(new Ui::InitialDeviceDialog)
{
    ui->setupUi(this);
    ui->lblMsg->setText(ui->lblMsg->text().arg(productName));
    ui->pbQuit->setText(ui->pbQuit->text().arg(productName));
    // A window's layout does not follow a wrapped label's height for its
    // width: the label keeps the width the form was drawn at and asks for
    // the lines it needs there.
    ui->lblMsg->setMinimumWidth(messageWidth);
    ui->lblMsg->setMinimumHeight(ui->lblMsg->heightForWidth(messageWidth));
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
