#pragma once

class QXmlStreamReader;
class QXmlStreamWriter;

// A project's automatic-feed settings: whether the material is fed on
// between jobs, when, how far and how often the job repeats. Stored in the
// project file as "AutoFeedPrefs", only when it differs from the defaults.
struct AutoFeedPrefs {
    enum DistanceType : int { JobHeight = 0, YLength = 1, Manual = 2 };

    bool Feeder_Enable = false;
    bool Feeder_FeedFirst = false;
    bool Feeder_FeedPause = false;
    bool Feeder_FeedDelay = false;
    int Feeder_DistanceType = JobHeight;
    float Feeder_ManualDistance = 0.0f; // mm
    float Feeder_DistanceAdjust = 0.0f; // mm
    int Feeder_RepeatCount = 1;

    // Floats compared as floats.
    bool operator==(const AutoFeedPrefs& other) const = default;
};

// Reads the children of "AutoFeedPrefs" up to its end; false when the
// distance type names none of the three types (then the type is manual and
// the rest of the block is not read).
bool readAutoFeedPrefs(AutoFeedPrefs& prefs, QXmlStreamReader& reader);
// Writes the eight children into the opened "AutoFeedPrefs" element.
bool writeAutoFeedPrefs(const AutoFeedPrefs& prefs, QXmlStreamWriter& writer);
