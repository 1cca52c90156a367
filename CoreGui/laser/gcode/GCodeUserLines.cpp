#include "laser/gcode/GCodeUserLines.h"

#include <QRegularExpression>

namespace {

QString userLineKept(const QString& line)
{
    QString kept;
    kept.reserve(line.size());
    for (const QChar c : line) {
        if (c == u'\u00a0')
            kept += u' ';
        else if (c == u'\t' || !isUserTextControlCharacter(c.unicode()))
            kept += c;
    }
    return kept;
}

} // namespace

bool isUserTextControlCharacter(char32_t c) { return QChar::category(c) == QChar::Other_Control; }

QList<QByteArray> gcodeUserLines(const QString& text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QList<QByteArray> lines;
    for (const QString& line : text.split(lineEnd))
        lines << userLineKept(line).toLatin1();
    return lines;
}
