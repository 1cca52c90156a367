#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class InitialDeviceDialog;
}

// "Device Setup Required": shown at start-up while the preferences hold no
// usable device. The result code is the user's choice.
class InitialDeviceDialog : public QDialog
{
    Q_OBJECT
public:
    enum Choice : int {
        GoBack = 0,   // offer the device list again (also Escape and closing)
        NoDevice = 1, // continue with a placeholder "No Machine" device
        Quit = 2,
    };

    explicit InitialDeviceDialog(QWidget* parent = nullptr);
    ~InitialDeviceDialog() override;

private slots:
    void on_pbGoBack_clicked();
    void on_pbNoDevice_clicked();
    void on_pbQuit_clicked();

private:
    std::unique_ptr<Ui::InitialDeviceDialog> ui;
};
