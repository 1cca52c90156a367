#include "variablecontent/BarCodeContentText.h"

#include <algorithm>

namespace {
bool isContinuationByte(char c)
{
    return (uchar(c) & 0xC0) == 0x80;
}
} // namespace

QByteArray cutUtf8ToLimit(const QByteArray& bytes, int limit)
{
    if (bytes.size() <= limit)
        return bytes;
    qsizetype end = std::max(limit, 0);
    while (end > 0 && isContinuationByte(bytes.at(end)))
        --end;
    return bytes.left(end);
}

QString evaluatedContentHtml(const QString& text)
{
    QString out;
    bool inRun = false;
    for (const char32_t c : text.toUcs4()) {
        const bool hidden = !QChar::isPrint(c) && c != U'\n' && c != U'\r';
        if (hidden != inRun) {
            out += hidden ? QStringLiteral("<font color='red'>") : QStringLiteral("</font>");
            inRun = hidden;
        }
        if (hidden)
            out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
        else if (c == U'<')
            out += QStringLiteral("&lt;");
        else if (c == U'>')
            out += QStringLiteral("&gt;");
        else
            out += QString::fromUcs4(&c, 1);
    }
    if (inRun)
        out += QStringLiteral("</font>");
    return out;
}
