#pragma once

#include <QByteArray>
#include <QString>

// The notice about outside services shown before a web tool opens, and its
// digest: the Base64 text of the MD5 digest of its UTF-8 bytes, so that a
// changed text is asked again.
QString webToolNoticeText();
QByteArray webToolNoticeDigest(const QString& text = webToolNoticeText());

// Asks the user to agree to the notice (warning box "Third-Party Service
// Notice", "Agree && Continue" or "Reject"); true when agreed.
bool askWebToolNotice();
