#include "base/HeaderParameters.h"

namespace {

enum class State { Main, Key, ValueStart, PlainValue, Quoted, AfterQuoted };

// Index just past the next ')' at or after i, or the end of the text.
qsizetype skipComment(const QString& text, qsizetype i)
{
    const qsizetype close = text.indexOf(u')', i);
    return close < 0 ? text.size() : close + 1;
}

} // namespace

QMap<QString, QString> parseHeaderParameters(const QString& text)
{
    QMap<QString, QString> result;
    if (text.isEmpty())
        return result;
    State state = State::Main;
    qsizetype b = 0;
    QString name, buffer;
    auto slice = [&](qsizetype end) { return text.mid(b, end - b); };

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (state) {
        case State::Main:
            if (c == u';') {
                result.insert(QString(), slice(i).trimmed());
                b = i + 1;
                state = State::Key;
            }
            break;
        case State::Key:
            if (c == u'=') {
                name = slice(i).trimmed().toLower();
                buffer.clear();
                b = i + 1;
                state = State::ValueStart;
            } else if (c == u';') {
                b = i + 1; // a word without '=' carries no value
            }
            break;
        case State::ValueStart:
            if (c == u' ') {
                break;
            } else if (c == u'"') {
                b = i + 1;
                state = State::Quoted;
            } else if (c == u'(') {
                b = skipComment(text, i);
                i = b - 1;
            } else {
                // Look at the character again as part of the value, so that a
                // semicolon right after '=' ends an empty value instead of
                // swallowing the next parameter.
                state = State::PlainValue;
                --i;
            }
            break;
        case State::PlainValue:
            if (c == u';') {
                result.insert(name, (buffer + slice(i)).trimmed());
                b = i + 1;
                state = State::Key;
            } else if (c == u'(') {
                buffer += slice(i);
                b = skipComment(text, i);
                i = b - 1;
            }
            break;
        case State::Quoted:
            if (c == u'"') {
                result.insert(name, buffer.trimmed());
                state = State::AfterQuoted;
            } else if (c == u'\\') {
                if (i + 1 >= text.size())
                    return result;
                buffer += text[++i];
            } else {
                buffer += c;
            }
            break;
        case State::AfterQuoted:
            if (c == u';') {
                b = i + 1;
                state = State::Key;
            } else if (c == u'(') {
                b = skipComment(text, i);
                i = b - 1;
            }
            break;
        }
    }
    if (state == State::Main)
        result.insert(QString(), slice(text.size()).trimmed());
    else if (state == State::PlainValue)
        result.insert(name, (buffer + slice(text.size())).trimmed());
    return result;
}
