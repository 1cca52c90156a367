#include "base/HttpLoginAnswer.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <algorithm>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

bool hasControl(const QByteArray& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x20 || c == 0x7f; });
}

QByteArray quoted(const QByteArray& text)
{
    QByteArray out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

QByteArray md5Hex(const QByteArray& text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

// The toolkit's order of preference: Negotiate, Digest, NTLM, Basic.
int strength(const QByteArray& scheme)
{
    if (scheme == "negotiate")
        return 4;
    if (scheme == "digest")
        return 3;
    if (scheme == "ntlm")
        return 2;
    if (scheme == "basic")
        return 1;
    return 0;
}

bool digestAnswerable(const HttpLoginAnswer::Challenge& challenge)
{
    const QByteArray algorithm = challenge.params.value("algorithm", "md5").toLower();
    if (algorithm != "md5" && algorithm != "md5-sess")
        return false;
    if (!challenge.params.contains("nonce"))
        return false;
    if (!challenge.params.contains("qop"))
        return true;
    const QList<QByteArray> qops = challenge.params.value("qop").toLower().split(',');
    return std::any_of(qops.begin(), qops.end(), [](const QByteArray& q) { return q.trimmed() == "auth"; });
}

} // namespace

QList<HttpLoginAnswer::Challenge> HttpLoginAnswer::parse(const QByteArray& text)
{
    QList<Challenge> challenges;
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto skip = [&] {
        while (i < n && (isSpace(text[i]) || text[i] == ','))
            ++i;
    };
    const auto token = [&] {
        const qsizetype start = i;
        while (i < n && !isSpace(text[i]) && text[i] != ',' && text[i] != '=')
            ++i;
        return text.mid(start, i - start);
    };
    while (true) {
        skip();
        if (i >= n)
            break;
        const QByteArray word = token();
        qsizetype j = i;
        while (j < n && isSpace(text[j]))
            ++j;
        if (j >= n || text[j] != '=' || challenges.isEmpty()) {
            if (word.isEmpty()) {
                ++i; // a stray "=": never stuck on it
                continue;
            }
            challenges.append({word.toLower(), {}});
            continue;
        }
        // name=value or name="quoted value" of the current challenge.
        i = j + 1;
        while (i < n && isSpace(text[i]))
            ++i;
        QByteArray value;
        if (i < n && text[i] == '"') {
            for (++i; i < n && text[i] != '"'; ++i) {
                if (text[i] == '\\' && i + 1 < n)
                    ++i;
                value += text[i];
            }
            ++i;
        } else {
            while (i < n && text[i] != ',' && !isSpace(text[i]))
                value += text[i++];
        }
        challenges.last().params.insert(word.toLower(), value);
    }
    return challenges;
}

HttpLoginAnswer::HttpLoginAnswer(const QByteArray& challenges, const QString& user_, const QString& password_)
    : user(user_.toUtf8()), password(password_.toUtf8())
{
    const QList<Challenge> all = parse(challenges);
    const Challenge* strongest = nullptr;
    for (const Challenge& challenge : all)
        if (!strongest || strength(challenge.scheme) > strength(strongest->scheme))
            strongest = &challenge;
    if (!strongest)
        return;
    chosenScheme = strongest->scheme;
    bool clean = !hasControl(user) && !hasControl(password);
    for (const QByteArray& value : strongest->params)
        clean = clean && !hasControl(value);
    if (!clean)
        return;
    if (chosenScheme == "basic" || (chosenScheme == "digest" && digestAnswerable(*strongest)))
        chosen = *strongest;
}

QByteArray HttpLoginAnswer::authorization(const QByteArray& method, const QByteArray& target)
{
    if (chosen.scheme == "basic")
        return "Basic " + (user + ':' + password).toBase64();
    if (chosen.scheme == "digest")
        return digest(method, target);
    return {};
}

QByteArray HttpLoginAnswer::digest(const QByteArray& method, const QByteArray& target)
{
    const QByteArray realm = chosen.params.value("realm");
    const QByteArray nonce = chosen.params.value("nonce");
    const QByteArray algorithm = chosen.params.value("algorithm");
    const bool withQop = chosen.params.contains("qop");
    const QByteArray nc = QByteArray::number(++count, 16).rightJustified(8, '0');
    quint32 random[4];
    QRandomGenerator::system()->fillRange(random);
    const QByteArray cnonce = QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex();
    QByteArray ha1 = md5Hex(user + ':' + realm + ':' + password);
    if (algorithm.toLower() == "md5-sess")
        ha1 = md5Hex(ha1 + ':' + nonce + ':' + cnonce);
    const QByteArray ha2 = md5Hex(method + ':' + target);
    const QByteArray response = withQop ? md5Hex(ha1 + ':' + nonce + ':' + nc + ':' + cnonce + ":auth:" + ha2)
                                        : md5Hex(ha1 + ':' + nonce + ':' + ha2);
    QByteArray value = "Digest username=" + quoted(user) + ", realm=" + quoted(realm) + ", nonce=" + quoted(nonce)
                       + ", uri=" + quoted(target) + ", response=" + quoted(response);
    if (!algorithm.isEmpty())
        value += ", algorithm=" + algorithm;
    if (chosen.params.contains("opaque"))
        value += ", opaque=" + quoted(chosen.params.value("opaque"));
    if (withQop)
        value += ", qop=auth, nc=" + nc + ", cnonce=" + quoted(cnonce);
    return value;
}
