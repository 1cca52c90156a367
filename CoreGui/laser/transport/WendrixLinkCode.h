#pragma once

#include "base/SecretStore.h"

#include <QString>

struct UserDevice;

// The link code of a device's companion receiver. It is kept in the secret
// store (the keyring) under the device's id, never in the device record, its
// exports or support data; a code an older record still holds under
// "WendrixSecureToken" is moved into the store and removed from the record.

// The store key of the device's code.
QString wendrixLinkCodeKey(const UserDevice& device);
// The device's code; 0 when none is stored.
int readWendrixLinkCode(UserDevice& device, SecretStore& store = secretStore());
// Keeps the code (0 forgets it) and says where it went.
SecretStore::Kept storeWendrixLinkCode(UserDevice& device, int code, SecretStore& store = secretStore());
// The code as the user types it: one to six hexadecimal digits; 0 otherwise.
int parseWendrixLinkCode(const QString& text);
// A code the receiver can have shown (six hexadecimal digits, 0x100000 to 0xFFFFFF).
bool isWendrixLinked(int code);
// What the code field tells the user: the link is not encrypted.
QString wendrixUnencryptedLinkNotice();
