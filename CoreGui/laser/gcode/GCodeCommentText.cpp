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
    for (const uint point : text.toUcs4()) {
        const char32_t c = point;
        out += delimitsComment(c, syntax) ? QStringLiteral("_") : rule.commentText(QString::fromUcs4(&c, 1));
    }
    return out;
}
