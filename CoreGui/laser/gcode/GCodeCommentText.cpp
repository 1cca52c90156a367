#include "laser/gcode/GCodeCommentText.h"

namespace {

bool delimitsComment(char32_t c, const GCodeCommentSyntax& syntax)
{
    if (!syntax.close.isNull() && c == syntax.close.unicode())
        return true;
    if (syntax.open == u';')
        return false;
    return c == syntax.open.unicode() || (syntax.open == u'(' && c == U')');
}

} // namespace

QString gcodeCommentText(const QString& text, const GCodeCommentSyntax& syntax)
{
    const ControllerTextRule rule(syntax.realtime);
    QString out;
    out.reserve(text.size());
    // Delimiters are looked for in what the rule makes of a character: its
    // compatibility form turns a fullwidth "）" into ")", which ends the comment.
    for (const uint point : rule.commentText(text).toUcs4()) {
        const char32_t c = point;
        out += delimitsComment(c, syntax) ? QStringLiteral("_") : QString::fromUcs4(&c, 1);
    }
    return out;
}
