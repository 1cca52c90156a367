#include "camera/CameraPasswordDialog.h"

#include "messages/MessageBoxes.h"

#include "base/SecretStore.h"
#include "device/CameraLogins.h"
#include "device/UserDeviceCamera.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CameraPasswordDialog::CameraPasswordDialog(const QUrl& address, const QString& cameraName, QWidget* parent)
    : QDialog(parent), user(new QLineEdit(this)), secret(new QLineEdit(this))
{
    setWindowTitle(tr("Camera Password"));
    auto* column = new QVBoxLayout(this);
    const QString where = address.port() > 0 ? u"%1:%2"_s.arg(address.host()).arg(address.port()) : address.host();
    auto* text = new QLabel(tr("The camera \"%1\" at %2 asks for a login.").arg(cameraName, where), this);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    column->addWidget(text);
    auto* form = new QFormLayout;
    user->setObjectName(u"cameraUserName"_s);
    user->setText(address.userName(QUrl::FullyDecoded));
    secret->setObjectName(u"cameraPassword"_s);
    secret->setEchoMode(QLineEdit::Password);
    form->addRow(tr("User name:"), user);
    form->addRow(tr("Password:"), secret);
    column->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    (user->text().isEmpty() ? user : secret)->setFocus();
}

QString CameraPasswordDialog::userName() const
{
    return user->text();
}

QString CameraPasswordDialog::password() const
{
    return secret->text();
}

bool CameraPasswordDialog::askForCamera(UserDeviceCamera& camera, QWidget* parent)
{
    QUrl address(camera.json.value("CameraURL"_L1).toString());
    CameraPasswordDialog dialog(address, camera.DisplayName, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Set as parts, so a colon or "@" in the password stays in it.
    address.setUserName(dialog.userName(), QUrl::DecodedMode);
    address.setPassword(dialog.password(), QUrl::DecodedMode);
    camera.json.insert("CameraURL"_L1, address.toString());
    keepCameraPasswordOrSay(&camera, parent);
    return true;
}

void keepCameraPasswordOrSay(UserDeviceCamera* camera, QWidget* parent)
{
    if (!camera)
        return;
    switch (keepCameraPassword(*camera, secretStore())) {
    case SecretStore::Kept::Protected: return;
    case SecretStore::Kept::ThisRunOnly:
        showWarningMessage(QCoreApplication::translate("CameraPasswordDialog", "Password Not Kept"),
                           QCoreApplication::translate(
                               "CameraPasswordDialog",
                               "No keyring (Secret Service) answered, so the camera's password is kept only "
                               "until Corvane ends. At the next start the camera asks for it again."),
                           false, false, parent);
        return;
    case SecretStore::Kept::Failed:
        showWarningMessage(QCoreApplication::translate("CameraPasswordDialog", "Password Not Kept"),
                           QCoreApplication::translate(
                               "CameraPasswordDialog",
                               "The camera's password could not be kept. At the next start the camera asks for "
                               "it again."),
                           false, false, parent);
        return;
    }
}
