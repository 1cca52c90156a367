#include "laser/gcode/GCodeCommentText.h"

#include "laser/gcode/GCodeUserLines.h"

#include <QList>

namespace {

constexpr char32_t Removed = U'_';

bool breaksLine(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return isUserTextControlCharacter(c) || category == QChar::Separator_Line
        || category == QChar::Separator_Paragraph;
}

bool delimitsComment(char32_t c, const GCodeCommentSyntax& syntax)
{
    if (!syntax.close.isNull() && c == syntax.close.unicode())
        return true;
    if (syntax.open == u';')
        return false;
    return c == syntax.open.unicode() || (syntax.open == u'(' && c == U')');
}

// What Grbl may read inside a comment: printable ASCII without its realtime
// characters (accents were split off the letters beforehand).
char32_t grblSafe(char32_t c)
{
    if (c < 0x80)
        return isGrblRealtimeByte(static_cast<unsigned char>(c)) ? Removed : c;
    return QChar::category(c) == QChar::Mark_NonSpacing ? 0 : Removed;
}

} // namespace

bool isGrblRealtimeByte(unsigned char c)
{
    return c == 0x18 || c == '!' || c == '?' || c == '~' || c == 0x84 || c == 0x85 || (c >= 0x90 && c <= 0x97)
        || (c >= 0x99 && c <= 0x9E) || c == 0xA0 || c == 0xA1;
}

QString gcodeCommentText(const QString& text, const GCodeCommentSyntax& syntax)
{
    const QList<uint> points =
        (syntax.grblRealtime ? text.normalized(QString::NormalizationForm_KD) : text).toUcs4();
    QString out;
    out.reserve(points.size());
    for (const uint point : points) {
        char32_t c = point;
        if (breaksLine(c))
            c = U' ';
        else if (delimitsComment(c, syntax))
            c = Removed;
        else if (syntax.grblRealtime)
            c = grblSafe(c);
        if (c != 0)
            out += QChar::fromUcs4(c);
    }
    return out;
}
