#pragma once

#include <QString>
#include <QUrl>

// Web addresses from device records, downloaded lists and indexes: they are
// opened in the system browser only as web pages. A text without a scheme
// ("example.org/x") is taken as an https address.

// The page the text names; invalid for an empty text and for anything that
// is not an http or https address with a host (files, program schemes).
QUrl webAddressUrl(const QString& text);
// Hands the page to the desktop's browser; false (logged) when the text
// names no web page or no browser took it.
bool openWebAddress(const QString& text);

// Whether the text is one plain e-mail address ("name@example.org"), fit
// for a "mailto:" link: letters, digits and "._+-" before the "@", a host name
// after it; nothing that would add recipients or headers ("?", "&", "=", "%",
// separators, blanks).
bool isMailAddress(const QString& text);
