#include "variablecontent/BarCodePayloads.h"

#include <QList>

#include <algorithm>

namespace {

const QByteArray WifiPrefix = QByteArrayLiteral("WIFI:");
const QByteArray ContactPrefix = QByteArrayLiteral("MECARD:");

QByteArray escaped(const QString& value)
{
    QByteArray out;
    for (const char c : value.toUtf8()) {
        if (c == '\\' || c == ';' || c == ',' || c == ':' || c == '"')
            out += '\\';
        out += c;
    }
    return out;
}

// Splits at every separator not preceded by a backslash; the pieces keep
// their escapes.
QList<QByteArray> splitUnescaped(const QByteArray& text, char separator)
{
    QList<QByteArray> pieces;
    QByteArray piece;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\\' && i + 1 < text.size()) {
            piece += c;
            piece += text.at(++i);
        } else if (c == separator) {
            pieces.append(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    pieces.append(piece);
    return pieces;
}

QString unescaped(const QByteArray& value)
{
    QByteArray out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) == '\\' && i + 1 < value.size())
            ++i;
        out += value.at(i);
    }
    return QString::fromUtf8(out);
}

// The value of a "K:value" piece into target when the piece has that key.
bool readField(const QByteArray& piece, const char* key, QString& target)
{
    if (!piece.startsWith(key))
        return false;
    target = unescaped(piece.mid(qsizetype(qstrlen(key))));
    return true;
}

void appendField(QByteArray& out, const char* key, const QString& value)
{
    if (!value.isEmpty())
        out += key + escaped(value) + ';';
}

} // namespace

bool ContactCard::isEmpty() const
{
    return firstName.isEmpty() && lastName.isEmpty() && address.isEmpty() && phone.isEmpty() && email.isEmpty() &&
           note.isEmpty() && url.isEmpty();
}

QByteArray wifiPayload(const WifiNetwork& network)
{
    if (network.ssid.isEmpty() && network.password.isEmpty())
        return {};
    static const char* const authWords[] = {"WPA", "WEP", "nopass"};
    const int auth = std::clamp(network.auth, int(WifiNetwork::Wpa), int(WifiNetwork::NoPassword));
    QByteArray out = WifiPrefix + "S:" + escaped(network.ssid) + ';';
    if (auth != WifiNetwork::NoPassword)
        appendField(out, "P:", network.password);
    out += QByteArray("T:") + authWords[auth] + ';';
    if (network.hidden)
        out += "H:true;";
    return out + ';';
}

bool parseWifiPayload(const QByteArray& payload, WifiNetwork& network)
{
    if (!payload.startsWith(WifiPrefix))
        return false;
    for (const QByteArray& piece : splitUnescaped(payload.mid(WifiPrefix.size()), ';')) {
        QString value;
        if (readField(piece, "T:", value))
            network.auth = value == u"WEP" ? WifiNetwork::Wep : value == u"nopass" ? WifiNetwork::NoPassword : WifiNetwork::Wpa;
        else if (readField(piece, "H:", value))
            network.hidden = value == u"true";
        else
            readField(piece, "S:", network.ssid) || readField(piece, "P:", network.password);
    }
    return true;
}

QByteArray contactPayload(const ContactCard& card)
{
    if (card.isEmpty())
        return {};
    QByteArray out = ContactPrefix;
    if (!card.firstName.isEmpty() || !card.lastName.isEmpty())
        out += "N:" + escaped(card.lastName) + ',' + escaped(card.firstName) + ';';
    appendField(out, "ADR:", card.address);
    appendField(out, "TEL:", card.phone);
    appendField(out, "EMAIL:", card.email);
    appendField(out, "NOTE:", card.note);
    appendField(out, "URL:", card.url);
    return out + ';';
}

bool parseContactPayload(const QByteArray& payload, ContactCard& card)
{
    if (!payload.startsWith(ContactPrefix))
        return false;
    for (const QByteArray& piece : splitUnescaped(payload.mid(ContactPrefix.size()), ';')) {
        if (piece.startsWith("N:")) {
            const QList<QByteArray> names = splitUnescaped(piece.mid(2), ',');
            card.lastName = unescaped(names.value(0));
            if (names.size() > 1)
                card.firstName = unescaped(names.at(1));
            continue;
        }
        readField(piece, "ADR:", card.address) || readField(piece, "TEL:", card.phone) ||
            readField(piece, "NOTE:", card.note) || readField(piece, "EMAIL:", card.email) ||
            readField(piece, "URL:", card.url);
    }
    return true;
}
