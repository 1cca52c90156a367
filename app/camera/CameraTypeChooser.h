#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class CameraTypeChooser;
}

// Asks how a camera is mounted: over the work area or on the laser head.
// Accepted with the answer as a camera record's mount type (CameraMount);
// closed otherwise, rejected with none.
class CameraTypeChooser : public QDialog
{
    Q_OBJECT

public:
    explicit CameraTypeChooser(QWidget* parent = nullptr);
    ~CameraTypeChooser() override;

    int mountType() const { return mount; }

private slots:
    void on_pbOverhead_clicked();
    void on_pbHeadMounted_clicked();

private:
    std::unique_ptr<Ui::CameraTypeChooser> ui;
    int mount = 0;
};
