#include "camera/CameraTypeChooser.h"

#include "ui_CameraTypeChooser.h"

#include "device/CameraTypes.h"

namespace {

// The button shows its picture; a build without the picture names the
// choice instead, so the button never stands blank.
void showPicture(QPushButton* button, const QString& picture, const QString& name)
{
    const QIcon icon(picture);
    if (icon.availableSizes().isEmpty())
        button->setText(name);
    else
        button->setIcon(icon);
}

} // namespace

CameraTypeChooser::CameraTypeChooser(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::CameraTypeChooser>())
{
    ui->setupUi(this);
    showPicture(ui->pbOverhead, QStringLiteral(":/res/graphics/Cam-OverheadMount.png"), tr("Overhead"));
    showPicture(ui->pbHeadMounted, QStringLiteral(":/res/graphics/Cam-HeadMount.png"), tr("Head-mounted"));
}

CameraTypeChooser::~CameraTypeChooser() = default;

void CameraTypeChooser::on_pbOverhead_clicked()
{
    mount = MountOverhead;
    accept();
}

void CameraTypeChooser::on_pbHeadMounted_clicked()
{
    mount = MountHead;
    accept();
}
