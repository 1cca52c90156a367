#pragma once

#include <QByteArray>

class JsonObjectBuilder;
class Preferences;

// The preferences document's one writer (PreferencesJson.cpp): every member
// emitted into a builder, which either builds the toolkit's object
// (Preferences::toJson) or writes the text without one.
void writePreferencesDocument(const Preferences& prefs, JsonObjectBuilder& document);
// The text a save writes: byte for byte
// QJsonDocument(prefs.toJson()).toJson(QJsonDocument::Indented).
QByteArray preferencesDocumentText(const Preferences& prefs);
