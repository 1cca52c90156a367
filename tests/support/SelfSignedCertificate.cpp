#include "SelfSignedCertificate.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

bool makeSelfSignedCertificate(const QString& folder, const QHostAddress& address, QSslConfiguration& configuration)
{
    const QString ip = address.toString();
    const QString key = folder + "/key.pem";
    const QString certificate = folder + "/cert.pem";
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                              "-keyout", key, "-out", certificate, "-days", "1", "-subj", "/CN=" + ip,
                              "-addext", "subjectAltName=IP:" + ip});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        return false;
    QFile keyFile(key);
    QFile certificateFile(certificate);
    if (!keyFile.open(QIODevice::ReadOnly) || !certificateFile.open(QIODevice::ReadOnly))
        return false;
    configuration.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
    configuration.setLocalCertificate(QSslCertificate(certificateFile.readAll()));
    return !configuration.privateKey().isNull() && !configuration.localCertificate().isNull();
}
