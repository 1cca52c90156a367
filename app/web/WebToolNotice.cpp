#include "web/WebToolNotice.h"

#include "messages/MessageBoxes.h"

#include <QCoreApplication>
#include <QCryptographicHash>

QString webToolNoticeText()
{
    return QStringLiteral(
        "This feature may provide access to or display third-party websites or services operated independently "
        "from Corvane. Corvane does not control and is not responsible for the availability, content, "
        "functionality, security, privacy practices, transactions or any operations of such third-party "
        "websites.<br/><br/>Your interaction with such services may be subject to separate third-party terms and "
        "privacy policies, and you are responsible for reviewing and complying with such terms.<br/><br/>By "
        "continuing, you acknowledge that (a) this feature is governed by the third party's applicable terms and "
        "privacy policy; and (b) Corvane is not responsible for any loss, damage, data breach, interruption, or "
        "other issue arising from your use of the third-party website or services.");
}

QByteArray webToolNoticeDigest(const QString& text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toBase64();
}

bool askWebToolNotice()
{
    return askWarningTwoWay(QCoreApplication::translate("WebTools", "Third-Party Service Notice"),
                            webToolNoticeText(), QCoreApplication::translate("WebTools", "Agree && Continue"),
                            QCoreApplication::translate("WebTools", "Reject"), true, nullptr);
}
