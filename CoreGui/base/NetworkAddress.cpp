#include "base/NetworkAddress.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {
constexpr qsizetype kMaxNameLength = 253;
constexpr qsizetype kMaxLabelLength = 63;

const QRegularExpression& labelPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    return pattern;
}

const QRegularExpression& digitsPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\d+$"));
    return pattern;
}

const QRegularExpression& anyDigitPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\d"));
    return pattern;
}

const QRegularExpression& ipv6GroupPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-fA-F]{1,4}$"));
    return pattern;
}

bool isIPv4Octet(const QString& label)
{
    if (label.size() > 3 || (label.size() > 1 && label.startsWith(QLatin1Char('0'))))
        return false;
    return label.toInt() <= 255;
}
} // namespace

bool isValidHostName(const QString& text)
{
    if (text.isEmpty() || text.size() > kMaxNameLength || text.startsWith(QLatin1Char('.')) ||
        text.endsWith(QLatin1Char('.')) || text.contains(QStringLiteral("..")))
        return false;
    const QStringList labels = text.split(QLatin1Char('.'));
    bool allDigits = true;
    bool mixed = false;
    for (const QString& label : labels) {
        if (label.size() > kMaxLabelLength || !labelPattern().match(label).hasMatch())
            return false;
        const bool digits = digitsPattern().match(label).hasMatch();
        allDigits = allDigits && digits;
        if (!digits && anyDigitPattern().match(label).hasMatch())
            mixed = true;
    }
    if (labels.size() != 4)
        return true;
    // Four labels look like an IPv4 address: "10.0.0.1a" is neither that nor a name.
    if (mixed)
        return false;
    if (!allDigits)
        return true;
    return std::all_of(labels.cbegin(), labels.cend(), isIPv4Octet);
}

bool isValidNetworkAddress(const QString& text)
{
    if (text.size() > kMaxNameLength)
        return false;
    if (isValidHostName(text))
        return true;
    const QStringList groups = text.split(QLatin1Char(':'));
    if (groups.size() != 8)
        return false;
    return std::all_of(groups.cbegin(), groups.cend(), [](const QString& group) {
        return group.isEmpty() || ipv6GroupPattern().match(group).hasMatch();
    });
}
