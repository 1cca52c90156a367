#pragma once

#include <QDialog>

class QLineEdit;
class QUrl;
class UserDeviceCamera;

// Asks for the login of a network camera that refused the one it was given
// (or wanted one): the user name (the address's, to start with) and the
// password, shown as dots. It names the camera's host and port, the only
// place the login is sent to.
class CameraPasswordDialog : public QDialog
{
    Q_OBJECT
public:
    CameraPasswordDialog(const QUrl& address, const QString& cameraName, QWidget* parent = nullptr);

    QString userName() const;
    QString password() const;

    // Asks, and on OK puts the login into the camera's address and keeps the
    // password (keepCameraPasswordOrSay). False when cancelled.
    static bool askForCamera(UserDeviceCamera& camera, QWidget* parent);

private:
    QLineEdit* user;
    QLineEdit* secret;
};

// Keeps the password of the camera's address in the secret store now, bound
// to the address's origin, and tells the user when it is kept only until the
// program ends (no keyring answered) or not at all. Nothing without a camera
// or a password.
void keepCameraPasswordOrSay(UserDeviceCamera* camera, QWidget* parent);
