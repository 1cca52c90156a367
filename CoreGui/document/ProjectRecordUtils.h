#pragma once

#include <QByteArray>
#include <QPointF>
#include <QSet>
#include <QString>

class QFont;
class QJsonObject;

// Small value readers and checks shared by the project reader and writer, the
// camera-alignment reader and the job builder.

// Versions are "major.minor.patch"; parts compare as decimal numbers. Any text
// that is not three dot-separated parts counts as older (false); a part that
// is not a number counts as 0.
bool isVersionAtLeast(const QString& version, const QString& reference);

// Flags in the root attributes of projects and shapes blocks: written "True"
// or "False"; "True" in any case reads as true, anything else as false.
QString boolText(bool value);
bool attributeIsTrue(QStringView value);

// Ten comma-separated fields: family, point size, pixel size, style hint,
// weight, style, underline, strike-out, fixed pitch (0/1), and a final 0.
QString fontDescription(const QFont& font);

// Bit 1 of a text shape's font flags: the font is stored by name and flags.
constexpr bool hasNamedFontFlag(int flags)
{
    return (flags & 2) != 0;
}

// True, with the point filled, only when the key holds an array of exactly two numbers.
bool readJsonPoint(const QJsonObject& json, const QString& key, QPointF& point);

// The content hashes of the images already written to the file being saved,
// so a repeated image is written as a reference.
class ImageHashSet
{
public:
    bool contains(const QByteArray& hash) const { return hashes.contains(hash); }
    void insert(const QByteArray& hash) { hashes.insert(hash); }

private:
    QSet<QByteArray> hashes;
};
