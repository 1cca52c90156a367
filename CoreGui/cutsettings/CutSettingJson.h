#pragma once

class CutSetting;
class QJsonObject;
struct JsonWrittenObject;

// Reads a cut-setting JSON object (preferences, device records, presets). With
// a target the target is reset, put on the palette slot of the object's
// "index" and filled; without one the object goes into the global layer table
// entry that its "index" names (the image table for "type" "Image"), and an
// index beyond that table changes nothing. Keys that are missing or of another
// JSON type leave the reset value.
void readCutSettingJson(const QJsonObject& object, CutSetting* target);

// What the setting writes (CutSetting::writeJsonMembers without the hidden
// flag) when that is what a fresh setting of its place in the tables writes,
// written once a process; otherwise null.
const JsonWrittenObject* freshLayerWriting(const CutSetting& setting);
