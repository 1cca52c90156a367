#include "io/DxfTextDecoder.h"

#include <QStringDecoder>

#include <array>

namespace {

// Windows-1252 at 0x80 to 0x9F; the five unassigned bytes keep their value.
constexpr std::array<char16_t, 32> kWindows1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool isValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

QString DxfTextDecoder::fromWindows1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        text.append(b >= 0x80 && b < 0xA0 ? QChar(kWindows1252High[b - 0x80]) : QChar(char16_t(b)));
    }
    return text;
}

bool DxfTextDecoder::usesCodePage() const
{
    // "AC1021" and later are UTF-8 throughout; an absent version counts as old.
    return version.isEmpty() || version < "AC1021";
}

QString DxfTextDecoder::fromCodePage(const QByteArray& bytes) const
{
    // "ansi_1251" names windows-1251; the toolkit may not know it.
    if (page.startsWith("ansi_") && page != "ansi_1252") {
        QStringDecoder decoder(QByteArray("windows-" + page.mid(5)).constData(), QStringDecoder::Flag::Stateless);
        if (decoder.isValid()) {
            const QString text = decoder.decode(bytes);
            if (!decoder.hasError())
                return text;
        }
    }
    return fromWindows1252(bytes);
}

QString DxfTextDecoder::decode(const QByteArray& bytes) const
{
    QString text;
    if (!usesCodePage() || isValidUtf8(bytes))
        text = QString::fromUtf8(bytes);
    else
        text = fromCodePage(bytes);
    return replaceEscapes(text);
}

QString DxfTextDecoder::replaceEscapes(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\') && i + 6 < text.size() && text[i + 1].toUpper() == QLatin1Char('U')
            && text[i + 2] == QLatin1Char('+')) {
            int code = 0;
            bool ok = true;
            for (int k = 3; k < 7 && ok; ++k) {
                const int d = hexValue(text[i + k]);
                ok = d >= 0;
                code = code * 16 + d;
            }
            if (ok) {
                out.append(QChar(char16_t(code)));
                i += 6;
                continue;
            }
        }
        if (c == QLatin1Char('%') && i + 2 < text.size() && text[i + 1] == QLatin1Char('%')) {
            const QChar k = text[i + 2].toLower();
            const char16_t replacement = k == QLatin1Char('d') ? u'\u00B0'
                : k == QLatin1Char('p')                        ? u'\u00B1'
                : k == QLatin1Char('c')                        ? u'\u2300'
                : k == QLatin1Char('%')                        ? u'%'
                                                               : u'\0';
            if (replacement) {
                out.append(QChar(replacement));
                i += 2;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}
