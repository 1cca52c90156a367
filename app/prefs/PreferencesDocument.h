#pragma once

#include <QByteArray>

class JsonObjectBuilder;
class Preferences;
class QString;

// The preferences document's one writer (PreferencesJson.cpp): every member
// emitted into a builder, which either builds the toolkit's object
// (Preferences::toJson) or writes the text without one.
void writePreferencesDocument(const Preferences& prefs, JsonObjectBuilder& document);
// The text a save writes: byte for byte
// QJsonDocument(prefs.toJson()).toJson(QJsonDocument::Indented).
QByteArray preferencesDocumentText(const Preferences& prefs);
// Puts the text in place of the file at path as Preferences::save does: by
// write-and-rename with owner-only access, the file it replaces kept as
// path + ".old". False, with the files as they were, on any failure.
bool writePreferencesText(const QString& path, const QByteArray& text);
