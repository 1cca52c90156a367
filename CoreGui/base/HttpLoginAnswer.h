#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// The "Authorization" value that answers a camera's login challenges
// ("WWW-Authenticate") with a user and password, for the schemes a reader of
// its own answers: Digest (MD5 or MD5-sess, with or without qop "auth") when
// offered, else Basic, as the toolkit would choose between them. Negotiate,
// NTLM, another Digest algorithm or qop, or text that cannot go into a
// request unchanged (a control character) get no answer: scheme() then names
// what was asked, for the toolkit to answer.
class HttpLoginAnswer
{
public:
    struct Challenge {
        QByteArray scheme; // lower case
        QMap<QByteArray, QByteArray> params; // names lower case, values unquoted
    };
    // The challenges of the header value (several may share one field).
    static QList<Challenge> parse(const QByteArray& challenges);

    HttpLoginAnswer(const QByteArray& challenges, const QString& user, const QString& password);
    // The value for a request of that method and request target; empty when
    // none is given (see scheme()).
    QByteArray authorization(const QByteArray& method, const QByteArray& target);
    // The scheme that was chosen or, when there is no answer, the strongest asked for.
    const QByteArray& scheme() const { return chosenScheme; }
    bool answerable() const { return !chosen.scheme.isEmpty(); }

private:
    QByteArray digest(const QByteArray& method, const QByteArray& target);

    Challenge chosen;
    QByteArray chosenScheme;
    QByteArray user;
    QByteArray password;
    int count = 0; // requests answered with this challenge's nonce
};
