#include "dialogs/AcceptedText.h"

#include <QCryptographicHash>
#include <QFile>

QByteArray textFingerprint(const QString& text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toBase64();
}

QString readUtf8Resource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

bool matchesFingerprint(const QString& stored, const QByteArray& fingerprint)
{
    return !stored.isEmpty() && stored == QString::fromLatin1(fingerprint);
}
