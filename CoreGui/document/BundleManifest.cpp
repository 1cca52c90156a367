#include "document/BundleManifest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>

#include <limits>

namespace {

using namespace Qt::Literals::StringLiterals;

const QString manifestRootKey = u"CorvaneSoftware"_s;
const QString manifestVersionKey = u"version"_s;
const QString manifestListKey = u"manifest"_s;
const QString manifestGuidKey = u"guid"_s;
constexpr int manifestGuidLength = 10;

struct BundleMajorMinor {
    int major = 0;
    int minor = 0;
};

// "2.1.02" gives 2.1; anything but three parts with numbers first gives none.
std::optional<BundleMajorMinor> readBundleMajorMinor(const QString& text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 3)
        return std::nullopt;
    bool majorOk = false;
    bool minorOk = false;
    BundleMajorMinor version{parts[0].toInt(&majorOk), parts[1].toInt(&minorOk)};
    if (!majorOk || !minorOk)
        return std::nullopt;
    return version;
}

bool isLaterBundleVersion(const BundleMajorMinor& a, const BundleMajorMinor& b)
{
    return a.major > b.major || (a.major == b.major && a.minor > b.minor);
}

} // namespace

const QStringList& bundleEntryTextKeys()
{
    static const QStringList keys{u"action"_s, u"name"_s,  u"filename"_s,  u"source"_s,
                                  u"group"_s,  u"icon"_s,  u"link-name"_s, u"link-filename"_s};
    return keys;
}

const QStringList& bundleEntryNumberKeys()
{
    static const QStringList keys{u"size"_s};
    return keys;
}

BundleVersionVerdict bundleVersionVerdict(const QJsonValue& version, const QString& runningVersion)
{
    if (!version.isObject())
        return BundleVersionVerdict::Refused;
    const QJsonObject object = version.toObject();
    if (object.value(u"Bundle"_s) != QJsonValue(QString::fromLatin1(bundle::formatVersion)))
        return BundleVersionVerdict::Refused;
    const QJsonValue program = object.value(u"Corvane"_s);
    const std::optional<BundleMajorMinor> written = program.isString() ? readBundleMajorMinor(program.toString()) : std::nullopt;
    const std::optional<BundleMajorMinor> running = readBundleMajorMinor(runningVersion);
    // The running program always reads what it writes itself, whatever its number.
    const bool ownVersion =
        written && running && !isLaterBundleVersion(*written, *running) && !isLaterBundleVersion(*running, *written);
    if (!written ||
        (!ownVersion && isLaterBundleVersion(BundleMajorMinor{bundle::oldestMajor, bundle::oldestMinor}, *written)))
        return BundleVersionVerdict::Refused;
    return running && isLaterBundleVersion(*written, *running) ? BundleVersionVerdict::AcceptedNewer : BundleVersionVerdict::Accepted;
}

QByteArray BundleManifest::toJson() const
{
    QJsonArray list;
    for (const QJsonObject& entry : entries)
        list.append(entry);
    const QJsonObject versions{{u"Bundle"_s, QString::fromLatin1(bundle::formatVersion)},
                               {u"Corvane"_s, programVersion}};
    const QJsonObject body{{manifestVersionKey, versions}, {manifestListKey, list}, {manifestGuidKey, guid}};
    return QJsonDocument(QJsonObject{{manifestRootKey, body}}).toJson(QJsonDocument::Indented);
}

std::optional<BundleManifest> BundleManifest::fromJson(const QByteArray& document)
{
    const QJsonDocument parsed = QJsonDocument::fromJson(document);
    const QJsonValue body = parsed.isObject() ? parsed.object().value(manifestRootKey) : QJsonValue();
    if (!body.isObject() || !body.toObject().value(manifestListKey).isArray())
        return std::nullopt;
    const QJsonObject object = body.toObject();
    BundleManifest manifest;
    manifest.version = object.value(manifestVersionKey);
    manifest.programVersion = manifest.version.toObject().value(u"Corvane"_s).toString();
    manifest.guid = object.value(manifestGuidKey).toString();
    for (const QJsonValue& entry : object.value(manifestListKey).toArray()) {
        if (entry.isObject())
            manifest.entries.append(entry.toObject());
    }
    return manifest;
}

QString makeBundleGuid()
{
    const QByteArray braced = QUuid::createUuid().toString(QUuid::WithBraces).toLatin1();
    QString text = QString::fromLatin1(braced.toBase64());
    static const QRegularExpression notAlphanumeric(u"[^A-Za-z0-9]+"_s);
    text.remove(notAlphanumeric);
    if (text.size() <= manifestGuidLength)
        return text;
    const int offset = int(QRandomGenerator::global()->bounded(qint64(text.size() - manifestGuidLength)));
    return text.mid(offset, manifestGuidLength);
}

bool isBundleSuffix(const QString& suffix)
{
    return suffix.compare(QLatin1String(bundle::bundleExtension), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QLatin1String(bundle::vendorBundleExtension), Qt::CaseInsensitive) == 0;
}

QVariantMap readBundleEntry(const QJsonObject& entry)
{
    QVariantMap values;
    for (const QString& key : bundleEntryTextKeys()) {
        const QJsonValue value = entry.value(key);
        if (value.isString())
            values.insert(key, value.toString());
    }
    for (const QString& key : bundleEntryNumberKeys()) {
        const QJsonValue value = entry.value(key);
        if (!value.isDouble())
            continue;
        const double number = value.toDouble();
        const bool fits = number >= double(std::numeric_limits<qint32>::min()) &&
                          number <= double(std::numeric_limits<qint32>::max());
        values.insert(key, fits ? qint32(number) : 0);
    }
    return values;
}
