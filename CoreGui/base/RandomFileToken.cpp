#include "base/RandomFileToken.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>

namespace {
constexpr int kTokenLength = 6;
}

QString randomFileToken()
{
    QString text = QString::fromLatin1(QUuid::createUuid().toString(QUuid::WithBraces).toUtf8().toBase64());
    text.remove(QRegularExpression(QStringLiteral("[^a-zA-Z0-9]+")));
    if (text.size() <= kTokenLength)
        return text;
    const int start = int(QRandomGenerator::global()->bounded(quint32(text.size() - kTokenLength)));
    return text.mid(start, kTokenLength);
}
