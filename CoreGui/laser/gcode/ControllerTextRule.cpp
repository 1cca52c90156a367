#include "laser/gcode/ControllerTextRule.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

constexpr char32_t Replaced = U'_';

QString tr(const char* text)
{
    return QCoreApplication::translate("ControllerTextRule", text);
}

bool isControl(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Separator_Line
        || category == QChar::Separator_Paragraph;
}

bool isTypedRealtime(char32_t c)
{
    return c == U'?' || c == U'!' || c == U'~';
}

QString realtimeName(char32_t c)
{
    switch (c) {
    case U'?':
        return tr(QT_TRANSLATE_NOOP("ControllerTextRule", "the status report"));
    case U'!':
        return tr(QT_TRANSLATE_NOOP("ControllerTextRule", "the feed hold"));
    default:
        return tr(QT_TRANSLATE_NOOP("ControllerTextRule", "the cycle start (resume)"));
    }
}

QString codePoint(char32_t c)
{
    return QStringLiteral("U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

// A character inside a comment that the family folds into text holding the comment's closer.
QString lookalikeRefusal(char32_t c, const QString& folded)
{
    return tr(QT_TRANSLATE_NOOP("ControllerTextRule",
                                "it holds \"%1\" (%2) in a comment, which reaches the controller as \"%3\" and "
                                "would end the comment there"))
        .arg(QString::fromUcs4(&c, 1))
        .arg(codePoint(c))
        .arg(folded);
}

} // namespace

ControllerTextRule::ControllerTextRule(RealtimeFamily family) : realtime(family) {}

void ControllerTextRule::setCommentCharacters(QChar open, QChar close)
{
    extraOpen = open;
    extraClose = close;
}

bool ControllerTextRule::actsOn(unsigned char byte) const
{
    switch (realtime) {
    case RealtimeFamily::None:
        return false;
    case RealtimeFamily::Smoothie:
        return byte == 0x18 || isTypedRealtime(byte);
    case RealtimeFamily::Grbl:
        break;
    }
    const bool lineEnd = byte == '\n' || byte == '\r';
    return isTypedRealtime(byte) || byte >= 0x7F || (byte < 0x20 && byte != '\t' && !lineEnd);
}

bool ControllerTextRule::sendable(char32_t c) const
{
    const bool printable = c == U'\t' || (c >= 0x20 && c < 0x7F);
    return printable && !actsOn(static_cast<unsigned char>(c));
}

QString ControllerTextRule::refusal(char32_t c) const
{
    if (c < 0x80 && isTypedRealtime(c) && actsOn(static_cast<unsigned char>(c)))
        return tr(QT_TRANSLATE_NOOP("ControllerTextRule",
                                    "\"%1\" is %2 command of the controller and acts wherever it stands; use the "
                                    "program's own button for it"))
            .arg(QChar(char16_t(c)))
            .arg(realtimeName(c));
    if (isControl(c) || c == 0x7F)
        return tr(QT_TRANSLATE_NOOP("ControllerTextRule", "it holds the control character %1, which cannot be sent"))
            .arg(codePoint(c));
    return tr(QT_TRANSLATE_NOOP("ControllerTextRule",
                                "it holds \"%1\" (%2) outside a comment; only printable ASCII characters can be "
                                "sent to the controller"))
        .arg(QString::fromUcs4(&c, 1))
        .arg(codePoint(c));
}

QString ControllerTextRule::commentChar(char32_t c) const
{
    if (isControl(c))
        return QStringLiteral(" ");
    if (realtime == RealtimeFamily::None)
        return QString::fromUcs4(&c, 1);
    if (realtime == RealtimeFamily::Smoothie)
        return c < 0x80 && actsOn(static_cast<unsigned char>(c)) ? QStringLiteral("_") : QString::fromUcs4(&c, 1);
    // Grbl: accents split off the letters and dropped, the rest outside
    // printable ASCII replaced. ASCII decomposes to itself: no need to ask.
    if (c < 0x80)
        return QString(QChar(char16_t(actsOn(static_cast<unsigned char>(c)) ? Replaced : c)));
    QString kept;
    for (const uint d : QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD).toUcs4()) {
        if (QChar::category(d) == QChar::Mark_NonSpacing)
            continue;
        const bool plain = d >= 0x20 && d < 0x7F && !actsOn(static_cast<unsigned char>(d));
        kept += plain ? QChar(char16_t(d)) : QChar(char16_t(Replaced));
    }
    return kept;
}

QString ControllerTextRule::commentText(const QString& text) const
{
    QString out;
    out.reserve(text.size());
    for (const uint c : text.toUcs4())
        out += commentChar(c);
    return out;
}

bool ControllerTextRule::opensComment(QChar c) const
{
    return c == u';' || c == u'(' || (!extraOpen.isNull() && c == extraOpen);
}

bool ControllerTextRule::line(const QString& text, QByteArray& out, QString& why, int& column) const
{
    column = 0;
    QString kept;
    kept.reserve(text.size());
    QChar closer; // what ends the comment in force; null: the line end
    bool inComment = false;
    for (const uint c : text.toUcs4()) {
        ++column;
        const QChar ch = c <= 0xFFFF ? QChar(char16_t(c)) : QChar();
        if (inComment) {
            if (!closer.isNull() && ch == closer) {
                inComment = false;
                kept += ch;
                continue;
            }
            // The closer is looked for in what the controller gets: a lookalike
            // folded into ")" would end the comment early and run the rest as code.
            const QString folded = commentChar(c);
            if (!closer.isNull() && folded.contains(closer)) {
                why = lookalikeRefusal(c, folded);
                return false;
            }
            kept += folded;
            continue;
        }
        if (opensComment(ch)) {
            inComment = true;
            closer = ch == u'(' ? QChar(u')') : ch == u';' ? QChar() : extraClose;
            kept += ch;
            continue;
        }
        if (!sendable(c)) {
            why = refusal(c);
            return false;
        }
        kept += ch;
    }
    out = kept.toUtf8();
    return true;
}

ControllerTextRule::Lines ControllerTextRule::lines(const QString& text) const
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    Lines result;
    int number = 0;
    for (const QString& piece : text.split(lineEnd)) {
        ++number;
        QByteArray out;
        QString why;
        int column = 0;
        if (!line(piece, out, why, column)) {
            result.lines.clear();
            result.refused = number;
            result.column = column;
            result.reason = why;
            result.error = tr(QT_TRANSLATE_NOOP("ControllerTextRule", "Line %1: %2.")).arg(number).arg(why);
            return result;
        }
        result.lines << out;
    }
    return result;
}

QByteArray ControllerTextRule::script(const QString& text, QString& error) const
{
    const Lines checked = lines(text);
    error = checked.error;
    return checked.ok() ? checked.lines.join('\n') : QByteArray();
}
