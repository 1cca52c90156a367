// Parsing of custom G-code blocks: cutting the text into pieces and turning
// each piece into a token.
#include "laser/gcode/CustomGCodeScript.h"

#include <QCoreApplication>

#include <utility>

namespace {
bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isVariableNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || c == '_';
}

bool isLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A variable group joins the piece before it ("S{power}"), but never a line break.
bool joinsPrevious(const QList<QByteArray>& pieces)
{
    return !pieces.isEmpty() && !isLineBreak(pieces.last().front());
}

QString placed(const char* message, int line, int column)
{
    return QCoreApplication::translate("CustomGCodeScript", message).arg(line).arg(column);
}
} // namespace

bool CustomGCodeScript::isCommentStart(char c) const
{
    return c == ';' || (!commentOpen.isEmpty() && commentClose.isEmpty() && c == commentOpen[0]);
}

void CustomGCodeScript::addPiece(QList<QByteArray>& pieces, const QByteArray& piece, bool join)
{
    bool first = true;
    const auto add = [&](const QByteArray& part) {
        if (part.isEmpty())
            return;
        if (first && join && !pieces.isEmpty())
            pieces.last() += part;
        else
            pieces.append(part);
        first = false;
    };
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < piece.size()) {
        if (!isLineBreak(piece[i])) {
            ++i;
            continue;
        }
        add(piece.mid(start, i - start));
        const qsizetype runStart = i;
        while (i < piece.size() && isLineBreak(piece[i]))
            ++i;
        while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\t'))
            ++i;
        add(piece.mid(runStart, i - runStart));
        start = i;
    }
    add(piece.mid(start));
}

QList<QByteArray> CustomGCodeScript::splitPieces(const QByteArray& text) const
{
    QList<QByteArray> pieces;
    QByteArray current;
    char groupCloser = 0; // set while inside a group
    bool variableGroup = false;
    const auto flush = [&](bool join) {
        if (!current.isEmpty())
            addPiece(pieces, current, join);
        current.clear();
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text[i];
        if (isEscape(c)) {
            // A quoted run, both escape characters included, ends the piece.
            qsizetype end = i + 1;
            while (end < n && !isEscape(text[end]))
                ++end;
            end = std::min(end, n - 1);
            current += text.mid(i, end - i + 1);
            i = end;
            flush(false);
        } else if (isCommentStart(c)) {
            flush(false);
            qsizetype end = i;
            while (end < n && !isLineBreak(text[end]))
                ++end;
            current = text.mid(i, end - i);
            i = end - 1;
            flush(false);
        } else if (groupCloser) {
            current += c;
            if (c == groupCloser) {
                groupCloser = 0;
                flush(variableGroup && joinsPrevious(pieces));
            }
        } else if (c == '\\') {
            flush(false);
            current = text.mid(i, i + 1 < n && text[i + 1] == 'x' ? 4 : 1);
            i += current.size() - 1;
            flush(false);
        } else if (const char closer = closerOf(c)) {
            flush(false);
            current += c;
            groupCloser = closer;
            variableGroup = c == '{';
        } else {
            if (isAsciiLetter(c))
                flush(false);
            current += c;
        }
    }
    flush(groupCloser && variableGroup && joinsPrevious(pieces));
    return pieces;
}

CustomGCodeToken CustomGCodeScript::parsePiece(const QByteArray& piece, int column, int line, QString& error) const
{
    if (piece.isEmpty())
        return {};
    const char first = piece[0];
    const TokenPlace place{line, column};
    if (first == ';' || first == '(' || (!commentOpen.isEmpty() && first == commentOpen[0])) {
        CustomGCodeToken token;
        token.comment = true;
        token.literal = piece;
        return token;
    }
    if (isLineBreak(first)) {
        CustomGCodeToken token;
        token.lineBreak = true;
        token.literal = piece;
        return token;
    }
    if (piece.startsWith("\\x"))
        return parseByteToken(piece, place, error);
    if (first == '|')
        return parseModeToken(piece, place, error);
    return parseGeneralPiece(piece, place, error);
}

CustomGCodeToken CustomGCodeScript::parseByteToken(const QByteArray& piece, TokenPlace place, QString& error) const
{
    const QByteArray code = piece.trimmed();
    if (code.size() != 4) {
        error = placed(QT_TRANSLATE_NOOP("CustomGCodeScript", "Malformed hex code entry @ Line %1, Column %2"),
                       place.line, place.column);
        return {};
    }
    if (!isHexDigit(code[2]) || !isHexDigit(code[3])) {
        error = placed(QT_TRANSLATE_NOOP("CustomGCodeScript", "Invalid hex value @ Line %1, Column %2"), place.line,
                       place.column);
        return {};
    }
    CustomGCodeToken token;
    token.literal = QByteArray(1, char(code.mid(2).toInt(nullptr, 16)));
    return token;
}

CustomGCodeToken CustomGCodeScript::parseModeToken(const QByteArray& piece, TokenPlace place, QString& error) const
{
    const qsizetype close = piece.indexOf('|', 1);
    const QByteArray word = close < 0 ? QByteArray() : piece.mid(1, close - 1);
    CustomGCodeToken token;
    token.mode = true;
    if (word == "REL") {
        token.modeKind = CustomGCodeToken::Relative;
    } else if (word == "ABS") {
        token.modeKind = CustomGCodeToken::Absolute;
    } else if (word == "RESTORE") {
        token.modeKind = CustomGCodeToken::Restore;
    } else {
        error = placed(QT_TRANSLATE_NOOP("CustomGCodeScript", "Invalid mode specified @ Line %1, Column %2"),
                       place.line, place.column);
        return {};
    }
    token.literal = "%1" + piece.mid(close + 1);
    return token;
}

CustomGCodeToken CustomGCodeScript::parseGeneralPiece(const QByteArray& piece, TokenPlace place, QString& error) const
{
    CustomGCodeToken token;
    bool quoting = false;
    bool inBracket = false;
    bool inBrace = false;
    bool braceJustOpened = false;
    QByteArray command;
    const auto fail = [&](const char* message, qsizetype offset) {
        error = placed(message, place.line, place.column + int(offset));
        return CustomGCodeToken();
    };
    for (qsizetype k = 0; k < piece.size(); ++k) {
        const char c = piece[k];
        if (isEscape(c)) {
            quoting = !quoting;
            continue;
        }
        if (quoting) {
            token.literal += c;
            token.optional = false;
            inBracket = false;
            continue;
        }
        if (inBracket) {
            if (c == ']') {
                inBracket = false;
            } else if (c == '[' || c == '{') {
                return fail(QT_TRANSLATE_NOOP("CustomGCodeScript",
                                              "Failed to close optional command @ Line %1, Column %2"), k);
            } else if (!isAsciiLetter(c)) {
                return fail(QT_TRANSLATE_NOOP("CustomGCodeScript", "Invalid command character @ Line %1, Column %2"),
                            k);
            } else if (!command.isEmpty()) {
                return fail(QT_TRANSLATE_NOOP("CustomGCodeScript",
                                              "Commands may only be 1 character @ Line %1, Column %2"), k);
            } else {
                command += c;
                token.literal += c;
            }
            continue;
        }
        if (inBrace) {
            const bool opened = std::exchange(braceJustOpened, false);
            if (c == '}') {
                inBrace = false;
                token.literal += c;
            } else if (c == '[' || c == '{') {
                return fail(QT_TRANSLATE_NOOP("CustomGCodeScript", "Failed to close variable @ Line %1, Column %2"), k);
            } else if (c == '*' && opened) {
                token.starred = true;
            } else if (isVariableNameChar(c)) {
                token.variableName += QLatin1Char(c);
                token.literal += c;
            } else {
                return fail(QT_TRANSLATE_NOOP("CustomGCodeScript", "Invalid variable character @ Line %1, Column %2"),
                            k);
            }
            continue;
        }
        if (c == '[') {
            inBracket = true;
            token.optional = true;
        } else if (c == '{') {
            inBrace = true;
            braceJustOpened = true;
            token.hasVariable = true;
            token.literal += c;
        } else {
            token.literal += c;
        }
    }
    if (inBracket) {
        error = QCoreApplication::translate("CustomGCodeScript", "Failed to escape command: %1\nMust be end with a ]")
                    .arg(QString::fromLatin1(command));
        return {};
    }
    if (inBrace) {
        error = QCoreApplication::translate("CustomGCodeScript", "Failed to escape variable: %1\nMust be end with a ]")
                    .arg(token.variableName);
        return {};
    }
    if (token.hasVariable) {
        const auto index = variableIndices.constFind(token.variableName);
        if (index == variableIndices.cend()) {
            error = QCoreApplication::translate(
                        "CustomGCodeScript",
                        "Unknown variable provided: {%1}\nPlease see the documentation for valid variables.")
                        .arg(token.variableName);
            return {};
        }
        token.variableIndex = *index;
        token.literal.replace("{" + token.variableName.toLatin1() + "}", "%1");
    } else if (!token.optional) {
        token.modalCode = modalCodes.value(token.literal.trimmed().toUpper(), CustomGCodeToken::NoModal);
    }
    return token;
}

CustomGCodeBlock CustomGCodeScript::parseBlock(const QByteArray& text) const
{
    CustomGCodeBlock block;
    block.source = text;
    int line = 1;
    int column = 1;
    for (const QByteArray& piece : splitPieces(text)) {
        QString error;
        CustomGCodeToken token = parsePiece(piece, column, line, error);
        if (!error.isEmpty()) {
            block.tokens.clear();
            block.error = error;
            return block;
        }
        token.lineGroup = 0;
        block.tokens.append(token);
        for (char c : piece) {
            if (c == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
    }
    int lineGroup = 0;
    bool changesMode = false;
    bool restores = false;
    for (CustomGCodeToken& token : block.tokens) {
        token.lineGroup = lineGroup;
        if (token.lineBreak)
            ++lineGroup;
        if (token.mode) {
            changesMode = changesMode || token.modeKind != CustomGCodeToken::Restore;
            restores = restores || token.modeKind == CustomGCodeToken::Restore;
        }
    }
    if (changesMode && !restores) {
        CustomGCodeToken restore;
        restore.mode = true;
        restore.modeKind = CustomGCodeToken::Restore;
        restore.lineGroup = -1;
        restore.literal = "\n%1\n";
        block.tokens.append(restore);
    }
    block.ok = true;
    return block;
}

bool CustomGCodeScript::sentAsRealtimeCommand(const QString& name)
{
    static const QStringList names{QStringLiteral("abort"), QStringLiteral("pause"), QStringLiteral("resume"),
                                   QStringLiteral("get_pos"), QStringLiteral("get_status")};
    return names.contains(name);
}

ControllerTextRule CustomGCodeScript::textRule() const
{
    ControllerTextRule rule(customGCodeDialectRealtime(dialectNumber));
    rule.setCommentCharacters(commentOpen.isEmpty() ? QChar() : QChar::fromLatin1(commentOpen[0]),
                              commentClose.isEmpty() ? QChar() : QChar::fromLatin1(commentClose[0]));
    return rule;
}

CustomGCodeBlock CustomGCodeScript::parseBlock(const QString& text, const QString& name) const
{
    if (sentAsRealtimeCommand(name))
        return parseLatin1Block(text);
    const ControllerTextRule rule = textRule();
    const ControllerTextRule::Lines checked = rule.lines(text);
    if (!checked.ok()) {
        CustomGCodeBlock block;
        block.source = text.toLatin1();
        block.error = placed(QT_TRANSLATE_NOOP("CustomGCodeScript", "%3 @ Line %1, Column %2"), checked.refused,
                             checked.column)
                          .arg(checked.reason);
        return block;
    }
    CustomGCodeBlock block = parseLatin1Block(QString::fromUtf8(checked.lines.join('\n')));
    for (const CustomGCodeToken& token : std::as_const(block.tokens)) {
        if (token.comment || token.lineBreak)
            continue;
        for (const char byte : token.literal) {
            if (!rule.sendable(static_cast<unsigned char>(byte))) {
                block.tokens.clear();
                block.ok = false;
                block.error = QCoreApplication::translate("CustomGCodeScript",
                                                          "The byte \\x%1 cannot be sent in this block: outside "
                                                          "comments only printable ASCII that the controller does "
                                                          "not take as a realtime command")
                                  .arg(uint(static_cast<unsigned char>(byte)), 2, 16, QLatin1Char('0'));
                return block;
            }
        }
    }
    return block;
}

CustomGCodeBlock CustomGCodeScript::parseLatin1Block(const QString& text) const
{
    int line = 1;
    int lineStart = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n') {
            ++line;
            lineStart = i + 1;
        } else if (text[i].unicode() > 0xFF) {
            CustomGCodeBlock block;
            block.source = text.toLatin1();
            block.error = placed(QT_TRANSLATE_NOOP("CustomGCodeScript",
                                                   "Only Latin-1 characters can be sent @ Line %1, Column %2"),
                                 line, i - lineStart + 1);
            return block;
        }
    }
    return parseBlock(text.toLatin1());
}
