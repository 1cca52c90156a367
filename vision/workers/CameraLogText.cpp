#include "workers/CameraLogText.h"

#include "device/UserDeviceCamera.h"

QString errorTextForLog(QString text, const QUrl& url)
{
    if (url.userInfo().isEmpty())
        return text;
    const QString safe = cameraUrlForLog(url.toString());
    for (const QString& form : {url.toString(), url.toString(QUrl::FullyEncoded), url.toDisplayString(),
                                url.toString(QUrl::FullyDecoded)})
        text.replace(form, safe);
    // Any other spelling of the login still goes.
    if (!url.password().isEmpty())
        text.replace(url.password(), QStringLiteral("***"));
    return text;
}
