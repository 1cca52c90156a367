#pragma once

#include <QDialog>
#include <QPixmap>

namespace Ui {
class PortraitToLandscapeChooser;
}

// "Choose Orientation": how a portrait machine is turned for landscape work.
// The caller sets the mirror flags (the device's), runs it and, when it was
// accepted, reads rotation: 0 none, 1 clockwise 90, -1 counter-clockwise 90.
// It stores nothing and talks to no machine.
class PortraitToLandscapeChooser : public QDialog
{
    Q_OBJECT
public:
    explicit PortraitToLandscapeChooser(QWidget* parent = nullptr);
    ~PortraitToLandscapeChooser() override;

    int rotation = 0;
    bool mirrorX = false;
    bool mirrorY = false;

    // The picture of the machine as it stands, mirrored as the device mirrors
    // its output (ready after the first show).
    const QPixmap& basePicture() const { return base; }

protected slots:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_buttonBox_accepted();
    void on_pbOrig_clicked(bool checked);
    void on_pbCW_clicked(bool checked);
    void on_pbCCW_clicked(bool checked);

private:
    void preparePictures();
    // Makes the button of a rotation the checked one of the three.
    void choose(int turn);

    Ui::PortraitToLandscapeChooser* ui;
    QPixmap base;
    bool picturesPrepared = false;
};
