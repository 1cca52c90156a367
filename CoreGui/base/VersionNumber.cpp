#include "base/VersionNumber.h"

#include <QRegularExpression>
#include <QStringList>

const QMap<QString, int>& releaseChannels()
{
    static const QMap<QString, int> channels{
        {QStringLiteral("Dev"), 0},   {QStringLiteral("Nightly"), 1}, {QStringLiteral("Alpha"), 2},
        {QStringLiteral("Beta"), 3},  {QStringLiteral("RC"), 4},      {QStringLiteral("Release"), 5},
    };
    return channels;
}

namespace {
// The separators are deliberately "any character" (1x2y3 reads as 1.2.3) and
// the match is not anchored, so a version inside a longer text is found.
const QRegularExpression& versionPattern()
{
    static const QRegularExpression pattern(QStringLiteral("(\\d+).(\\d+).(\\d+)[-]?\\b(")
                                            + QStringList(releaseChannels().keys()).join(QLatin1Char('|'))
                                            + QStringLiteral(")?[-]?(\\d*)"));
    return pattern;
}
} // namespace

VersionNumber::VersionNumber(const QString& versionText) : text(versionText)
{
    // Without a match every group reads as empty text, which gives the
    // defaults: numbers 0, no channel (a release), build 0.
    const QRegularExpressionMatch match = versionPattern().match(versionText);
    major = match.captured(1).toInt();
    minor = match.captured(2).toInt();
    patch = match.captured(3).toInt();
    channel = releaseChannels().value(match.captured(4), ReleaseChannel);
    build = match.captured(5).toDouble();
    valid = true;
}

bool VersionNumber::operator==(const VersionNumber& other) const
{
    return major == other.major && minor == other.minor && patch == other.patch && channel == other.channel
           && build == other.build;
}
