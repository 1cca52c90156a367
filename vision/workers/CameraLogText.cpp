#include "workers/CameraLogText.h"

#include "device/UserDeviceCamera.h"

QString errorTextForLog(QString text, const QUrl& url)
{
    if (url.userInfo().isEmpty())
        return text;
    const QString safe = cameraUrlForLog(url.toString());
    // (A whole address has no fully decoded form: the toolkit warns and gives the default one.)
    for (const QString& form : {url.toString(), url.toString(QUrl::FullyEncoded), url.toDisplayString()})
        text.replace(form, safe);
    // Any other spelling of the login still goes.
    if (!url.password().isEmpty())
        text.replace(url.password(), QStringLiteral("***"));
    return text;
}
