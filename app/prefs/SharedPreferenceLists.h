#pragma once

#include <QJsonObject>

// Two running copies of the program (each with a runtime folder of its own)
// share one "prefs.ini". Of its lists, the recent projects, the recent
// templates and the device profiles, what either copy adds is kept: a save
// merges the file as it stands (theirs) into this copy's document (mine),
// against the lists as this copy last read or wrote them (seen). Every other
// key is this copy's, as before.

// The shared lists of a preferences document, with the "DefaultDevice" that
// points into its device list: an object of those keys alone.
QJsonObject sharedPreferenceLists(const QJsonObject& document);

// Mine with its shared lists merged. Recent lists: what this copy opened since
// seen leads, in its order, then theirs without what this copy dropped, cut
// to the list's length. Devices (by "GUID"): this copy's profiles in its
// order, each as this copy has it when it changed it, else as theirs has it
// (left out when the other copy deleted it), then the profiles only the other
// copy has. "DefaultDevice" names this copy's choice when it made one since
// seen, else the other's, at its place in the merged list (-1 when that
// profile went). When theirs holds the lists as seen, the result is mine.
QJsonObject mergeSharedPreferenceLists(const QJsonObject& seen, const QJsonObject& mine, const QJsonObject& theirs);
