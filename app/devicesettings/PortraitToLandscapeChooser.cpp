#include "devicesettings/PortraitToLandscapeChooser.h"

#include "ui_PortraitToLandscapeChooser.h"

#include <QTransform>

PortraitToLandscapeChooser::PortraitToLandscapeChooser(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::PortraitToLandscapeChooser)
{
    ui->setupUi(this);
}

PortraitToLandscapeChooser::~PortraitToLandscapeChooser()
{
    delete ui;
}

void PortraitToLandscapeChooser::showEvent(QShowEvent* event)
{
    if (!picturesPrepared)
        preparePictures();
    QDialog::showEvent(event);
}

void PortraitToLandscapeChooser::preparePictures()
{
    const QPixmap picture(QStringLiteral(":/res/graphics/PortraitOrientation.png"));
    base = picture.transformed(QTransform::fromScale(mirrorX ? -1 : 1, mirrorY ? -1 : 1), Qt::FastTransformation);
    const QSize upright = base.size();
    const QSize turned = upright.transposed();
    const struct {
        QPushButton* button;
        QPixmap icon;
        QSize size;
    } faces[] = {
        {ui->pbOrig, base, upright},
        {ui->pbCW, base.transformed(QTransform().rotate(90)), turned},
        {ui->pbCCW, base.transformed(QTransform().rotate(-90)), turned},
    };
    for (const auto& face : faces) {
        face.button->setToolTip(face.button->text());
        face.button->setText(QString());
        face.button->setIconSize(face.size);
        face.button->setIcon(face.icon);
    }
    choose(rotation == 1 || rotation == -1 ? rotation : 0);
    picturesPrepared = true;
}

void PortraitToLandscapeChooser::choose(int turn)
{
    ui->pbOrig->setChecked(turn == 0);
    ui->pbCW->setChecked(turn == 1);
    ui->pbCCW->setChecked(turn == -1);
    rotation = turn;
}

void PortraitToLandscapeChooser::on_buttonBox_accepted() {}

// A click on the checked button unchecks it: the three act as one group in
// which the checked choice stays checked.
void PortraitToLandscapeChooser::on_pbOrig_clicked(bool checked)
{
    choose(checked ? 0 : rotation);
}

void PortraitToLandscapeChooser::on_pbCW_clicked(bool checked)
{
    choose(checked ? 1 : rotation);
}

void PortraitToLandscapeChooser::on_pbCCW_clicked(bool checked)
{
    choose(checked ? -1 : rotation);
}
