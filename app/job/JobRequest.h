#pragma once

#include "job/JobSettings.h"

#include <QList>
#include <QString>
#include <Qt>

#include <utility>

class CutBuilder;
class Preferences;
class UIPrefs;
class QWidget;

// What a job does with its plan.
enum class JobType { BuildOnly, Run, Send, Save, Preview };

// The cut optimisation a plan is built with: off, or on with the user's
// cut priority choice. The project's own choices (the order, inner to outer,
// travel, entry point, direction changes, reversing, overlap removal and its
// distance) come with the document.
struct JobOptimisation {
    bool on = false;
    bool cutPriority = false;

    // The user's choices; off without preferences.
    static JobOptimisation fromPreferences(const Preferences* prefs);
    // The plan's option bits and their states: on, with the project's own
    // choices (none without a project); off clears the optimisation alone.
    QList<std::pair<quint32, bool>> planOptions(const UIPrefs* project) const;
};

// Everything a job run by the job road depends on beyond the document and
// the device: the road reads no option from the preferences or the window's
// widgets while it runs one, so a caller with its own needs (a test pattern)
// sets them here and leaves the user's settings alone.
struct JobRequest {
    JobType type = JobType::Run;
    int startMode = JobSettings::AbsoluteCoords; // a JobSettings::OriginMode
    JobOptimisation optimisation;
    // Only the selection counts for the output's bounds ("Cut Selected Graphics").
    bool selectionOnly = false;
    // The plan is built into this builder when given (BuildOnly reads it back).
    CutBuilder* builder = nullptr;
    // Save: the file to write, asked for when empty.
    QString text;
    // The parent of the preview; the window when null.
    QWidget* previewParent = nullptr;
    // Held when the command started (Shift alone runs a sent job at once).
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // Run and Send: the caller asked JobRoad::checkStart for this job (or the
    // series it belongs to) and it passed; otherwise the road asks it.
    bool startChecked = false;
    // The window whose command asked for the job: the Start checks show over
    // it; the main window when null.
    QWidget* askOver = nullptr;
};
