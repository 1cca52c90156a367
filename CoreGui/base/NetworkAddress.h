#pragma once

#include <QString>

// Checks of a machine's network address as the user types it; pure text, no
// look-up on the network.

// A host name of letter/digit labels with inner hyphens, or a dotted IPv4
// address (four all-digit labels of at most 255, no leading zeros).
bool isValidHostName(const QString& text);
// A host name, an IPv4 address, or an IPv6 address written as eight groups
// (empty groups allowed).
bool isValidNetworkAddress(const QString& text);
