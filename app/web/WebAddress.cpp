#include "web/WebAddress.h"

#include <QDebug>
#include <QDesktopServices>
#include <QRegularExpression>

QUrl webAddressUrl(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    QUrl url(trimmed, QUrl::TolerantMode);
    if (url.scheme().isEmpty())
        url = QUrl(QStringLiteral("https://") + trimmed, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return {};
    return url;
}

bool openWebAddress(const QString& text)
{
    if (text.trimmed().isEmpty())
        return false;
    const QUrl url = webAddressUrl(text);
    if (!url.isValid()) {
        // The system opener would also run local files and desktop entries.
        qWarning().noquote() << "Not a web address, not opened:" << text;
        return false;
    }
    return QDesktopServices::openUrl(url);
}

// Letters, digits and "._+-" before the "@": nothing a "mailto:" link reads
// as more than the address ("?", "&", "=" start headers such as an attachment
// or further recipients, "%" escapes them, "#" and "/" end the path).
bool isMailAddress(const QString& text)
{
    static const QRegularExpression address(
        QStringLiteral(R"(^[A-Za-z0-9._+-]+@[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)*\.[A-Za-z]{2,}$)"));
    return address.match(text).hasMatch();
}
