#pragma once

#include <QJsonObject>
#include <QString>

// A sectioned INI file of another galvo marking program as one JSON object:
// a member per section (keys before the first "[...]" line go to "untitled"),
// each an object of the section's "key=value" lines. Keys and values stand as
// written (blanks around "=" are kept); a value that reads as a number is a
// JSON number, any other a string. Lines without exactly one "=" are skipped,
// a section without keys is left out, and a later section of the same name
// replaces an earlier one whole. True when the file could be read, replacing
// `result`; false, leaving it, when it cannot be opened.
bool readIniAsJson(const QString& path, QJsonObject& result);

// A value text as a number in the C locale's decimal notation, blanks around
// it allowed ("1e3", "-2", not "1,5" or "0x10"). Infinities and NaN, which a
// JSON number cannot hold, are refused.
bool readIniNumber(const QString& text, double& value);
