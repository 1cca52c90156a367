#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

class QJsonModel;

// Support data: a snapshot of the build, the computer and the preferences
// that a user pastes into a support request and that ends the crash log.
// Its text is the Base64 of the toolkit's compressed form (a 4-byte
// big-endian length, then a zlib stream) of one compact JSON object with the
// members "build", "prefs" and "system".

// The text for the version and the preferences (as their JSON object).
// Secrets never leave the machine: logins in addresses and members whose
// names mark secrets are removed from the preferences first.
QString buildSupportData(const QString& version, const QJsonObject& preferences);
// The JSON bytes of a support data text; empty for anything else, for plain
// JSON, for a stated size above maxSupportDataBytes and for data that
// inflates to another size than it states (logged as a warning).
QByteArray decodeSupportData(const QString& text);
// A new JSON tree model (owned by the caller) of a support data text, for
// the viewer; a text that does not decode gives an empty model and the log
// line "Unable to load Support Data JSON!".
QJsonModel* supportDataModel(const QString& text);
// The preferences as support data holds them.
QJsonObject withoutSecrets(const QJsonObject& preferences);
// A member name that marks a secret, which withoutSecrets removes.
bool isSecretMemberName(const QString& name);

constexpr qint64 maxSupportDataBytes = 64LL * 1024 * 1024;
