#include "widgets/QVTextEdit.h"

#include <QMimeData>
#include <QTextCursor>

namespace {
constexpr int tabWidth = 4;

// Tabs to blanks up to the next multiple of four columns, counting from
// startColumn; a line feed starts again at column 0.
QString expandTabs(const QString& text, int startColumn)
{
    QString out;
    out.reserve(text.size());
    int column = startColumn;
    for (QChar c : text) {
        if (c == u'\t') {
            const int blanks = tabWidth - column % tabWidth;
            out.append(QString(blanks, u' '));
            column += blanks;
        } else if (c == u'\n') {
            out.append(c);
            column = 0;
        } else {
            out.append(c);
            ++column;
        }
    }
    return out;
}
} // namespace

void QVTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText())
        return;
    insertPlainText(expandTabs(source->text(), textCursor().positionInBlock()));
}
