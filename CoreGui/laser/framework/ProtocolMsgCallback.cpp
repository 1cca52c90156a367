#include "laser/framework/ProtocolMsgCallback.h"

namespace {

bool isPrintable(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u <= 0x7E;
}

bool isPlainText(const QByteArray& bytes)
{
    for (char c : bytes) {
        if (!isPrintable(c) && c != '\t' && c != '\n')
            return false;
    }
    return true;
}

} // namespace

QString escapeMessageBytes(const QByteArray& bytes)
{
    if (isPlainText(bytes))
        return QString::fromUtf8(bytes);

    QString text;
    text.reserve(bytes.size() * 2);
    for (char c : bytes) {
        if (isPrintable(c) || c == '\t' || c == '\n')
            text += QLatin1Char(c);
        else
            text += QStringLiteral("\\x")
                + QString::number(static_cast<unsigned char>(c), 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    return text;
}

void ProtocolMsgCallback::messageBytes(int level, const QByteArray& bytes)
{
    message(level, escapeMessageBytes(bytes));
}
