#pragma once

#include <QByteArray>
#include <QString>

// Acceptance of a built-in text (the end-user agreement, a notice) is stored
// as the fingerprint of that exact text, so that a changed text is shown again.

// Base64 (with padding, 24 characters) of the MD5 digest of the text's UTF-8 bytes.
QByteArray textFingerprint(const QString& text);
// The whole resource or file decoded as UTF-8; empty when it cannot be opened.
QString readUtf8Resource(const QString& path);
// True when the stored fingerprint is that of the text; an empty store never matches.
bool matchesFingerprint(const QString& stored, const QByteArray& fingerprint);
