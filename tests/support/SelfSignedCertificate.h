#pragma once

#include <QHostAddress>
#include <QString>

class QSslConfiguration;

// A self-signed certificate for the address (its common name and IP
// subject name) and its key, made by openssl in folder and set as the
// configuration's local certificate and private key; false when openssl
// could not make them.
bool makeSelfSignedCertificate(const QString& folder, const QHostAddress& address, QSslConfiguration& configuration);
