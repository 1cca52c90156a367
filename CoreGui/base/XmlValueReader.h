#pragma once

#include <QString>

class QXmlStreamReader;

// Readers of one settings value element: an empty element named by its key whose
// first attribute "Value" holds the value. Older files give the value as the
// element's text instead; that is accepted with a warning. Every problem goes to
// ProjectLoadWarnings with the reader's line number, and a value that cannot be
// converted leaves the destination as it was.
//
// The reader must stand on the element's start. In the attribute form it stays
// there (the caller skips the rest of the element, see finishXmlElement); in the
// text form it has consumed the element and stands on its end.

// Returns whether an int was stored (decimal, 32-bit range).
bool readXmlValueInt(QXmlStreamReader& reader, int& value);
// Returns whether a bool was stored; the text must be a decimal integer, non-zero is true.
bool readXmlValueBool(QXmlStreamReader& reader, bool& value);
// Returns whether a float was stored. Only finite values are taken: "nan" or "inf"
// would poison speeds and powers downstream.
bool readXmlValueFloat(QXmlStreamReader& reader, float& value);
// Always true; a first attribute other than "Value" leaves the text unchanged.
bool readXmlValueString(QXmlStreamReader& reader, QString& value);

// Moves the reader to the end of the current element when it still stands on
// its start (after an attribute-form read); does nothing after a text-form read.
void finishXmlElement(QXmlStreamReader& reader);

// One overload per value type, for readers driven by field tables.
inline bool readXmlValue(QXmlStreamReader& reader, int& value) { return readXmlValueInt(reader, value); }
inline bool readXmlValue(QXmlStreamReader& reader, bool& value) { return readXmlValueBool(reader, value); }
inline bool readXmlValue(QXmlStreamReader& reader, float& value) { return readXmlValueFloat(reader, value); }
inline bool readXmlValue(QXmlStreamReader& reader, QString& value) { return readXmlValueString(reader, value); }
