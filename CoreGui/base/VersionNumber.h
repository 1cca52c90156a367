#pragma once

#include <QMap>
#include <QString>

// Release channels by name, ranked from least to most stable.
const QMap<QString, int>& releaseChannels();

// A version text such as "1.2.3-Beta-4": numbers, release channel and build.
// Parsing is lenient: text that does not match gives 0.0.0, and a missing
// channel counts as a release.
class VersionNumber
{
public:
    static constexpr int ReleaseChannel = 5;

    explicit VersionNumber(const QString& text = QString());

    // Numbers, channel and build; the text itself is not compared.
    bool operator==(const VersionNumber& other) const;

    QString text;
    int major = 0;
    int minor = 0;
    int patch = 0;
    int channel = ReleaseChannel;
    double build = 0.0;
    bool valid = false;
};
