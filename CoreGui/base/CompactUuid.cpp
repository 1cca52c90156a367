#include "base/CompactUuid.h"

#include <QRandomGenerator>
#include <QUuid>

namespace {

QString lettersAndDigits(const QByteArray& text)
{
    QString kept;
    for (char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            kept += QLatin1Char(c);
    }
    return kept;
}

QString randomLettersAndDigits(int length)
{
    static constexpr QLatin1StringView alphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString id(length, Qt::Uninitialized);
    for (QChar& c : id)
        c = alphabet.at(qsizetype(QRandomGenerator::system()->bounded(quint32(alphabet.size()))));
    return id;
}

} // namespace

QString newCompactUuid(int maxLength)
{
    const QString whole = lettersAndDigits(QUuid::createUuid().toByteArray(QUuid::WithBraces).toBase64());
    if (maxLength < 0 || whole.size() <= maxLength)
        return whole;
    // A window of the encoded text is not: Base64 of hex digits and hyphens
    // gives each character a few likely values, so 8 of them hold only about
    // 24 random bits and ids collide among a few thousand.
    return randomLettersAndDigits(maxLength);
}
