// The bundle format's own rules: which manifests and versions a reader
// takes, what it keeps of an entry, and the unique entry names of a bundle.
#include "document/BundleEntryNames.h"
#include "document/BundleManifest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QJsonObject versionObject(const QJsonValue& bundleVersion, const QJsonValue& programVersion)
{
    return QJsonObject{{"Bundle", bundleVersion}, {"Corvane", programVersion}};
}

QByteArray manifestDocument(const QJsonValue& body)
{
    return QJsonDocument(QJsonObject{{"CorvaneSoftware", body}}).toJson();
}

} // namespace

TEST(BundleVersion, TheVersionRuleAgainstTheRunningProgram)
{
    struct Case {
        const char* what;
        QJsonValue version;
        BundleVersionVerdict expected;
    };
    const Case cases[] = {
        {"older than 1.6", versionObject("1.0", "1.5.9"), BundleVersionVerdict::Refused},
        {"1.6 itself", versionObject("1.0", "1.6.0"), BundleVersionVerdict::Accepted},
        {"the running version", versionObject("1.0", "2.1.02"), BundleVersionVerdict::Accepted},
        {"a later third part only", versionObject("1.0", "2.1.99"), BundleVersionVerdict::Accepted},
        {"a later minor", versionObject("1.0", "2.2.0"), BundleVersionVerdict::AcceptedNewer},
        {"a later major", versionObject("1.0", "9.0.0"), BundleVersionVerdict::AcceptedNewer},
        {"two parts", versionObject("1.0", "2.1"), BundleVersionVerdict::Refused},
        {"four parts", versionObject("1.0", "2.1.0.1"), BundleVersionVerdict::Refused},
        {"not numbers", versionObject("1.0", "two.one.0"), BundleVersionVerdict::Refused},
        {"a number, not text", versionObject("1.0", 2.1), BundleVersionVerdict::Refused},
        {"another format version", versionObject("1.1", "2.1.02"), BundleVersionVerdict::Refused},
        {"no program version", QJsonObject{{"Bundle", "1.0"}}, BundleVersionVerdict::Refused},
        {"not an object", QJsonValue("1.0"), BundleVersionVerdict::Refused},
        {"an array", QJsonArray{"1.0", "2.1.02"}, BundleVersionVerdict::Refused},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bundleVersionVerdict(c.version, "2.1.02"), c.expected) << c.what;
}

TEST(BundleManifestFile, WrittenManifestReadsBackWithItsEntriesInOrder)
{
    BundleManifest written;
    written.programVersion = "2.1.02";
    written.guid = "Ab3De6Gh9J";
    written.entries = {QJsonObject{{"action", "import-settings"}, {"filename", "settings.qvprefs"}},
                       QJsonObject{{"action", "import-cutlib"}, {"filename", "Steel.clb"}, {"size", 1200}}};
    const QByteArray document = written.toJson();
    const QJsonObject body = QJsonDocument::fromJson(document).object().value("CorvaneSoftware").toObject();
    EXPECT_EQ(body.value("version").toObject(), versionObject("1.0", "2.1.02"));
    EXPECT_EQ(body.value("guid").toString(), "Ab3De6Gh9J");

    const std::optional<BundleManifest> read = BundleManifest::fromJson(document);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->entries, written.entries);
    EXPECT_EQ(read->programVersion, "2.1.02");
    EXPECT_EQ(bundleVersionVerdict(read->version, "2.1.02"), BundleVersionVerdict::Accepted);
}

TEST(BundleManifestFile, ManifestsWithoutTheirFrameGiveNoEntries)
{
    const QJsonObject version = versionObject("1.0", "2.1.02");
    struct Case {
        const char* what;
        QByteArray document;
    };
    const Case cases[] = {
        {"not JSON", "CorvaneSoftware"},
        {"an array", "[{\"CorvaneSoftware\": {}}]"},
        {"no frame object", QJsonDocument(QJsonObject{{"manifest", QJsonArray()}}).toJson()},
        {"a frame that is text", manifestDocument("manifest")},
        {"no manifest array", manifestDocument(QJsonObject{{"version", version}})},
        {"a manifest object", manifestDocument(QJsonObject{{"version", version}, {"manifest", QJsonObject()}})},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(BundleManifest::fromJson(c.document)) << c.what;

    const std::optional<BundleManifest> mixed = BundleManifest::fromJson(manifestDocument(QJsonObject{
        {"version", version}, {"manifest", QJsonArray{"text", 12, QJsonObject{{"name", "Kept"}}, QJsonArray()}}}));
    ASSERT_TRUE(mixed);
    ASSERT_EQ(mixed->entries.size(), 1);
    EXPECT_EQ(mixed->entries.first().value("name").toString(), "Kept");
}

TEST(BundleManifestFile, AReaderKeepsTextKeysAsTextAndTheSizeAsA32BitNumber)
{
    const QJsonObject entry{{"action", "import-device"},
                            {"name", 42},
                            {"filename", "A1.qvdev"},
                            {"source", QJsonValue::Null},
                            {"group", "Devices"},
                            {"icon", "protocol:GRBL"},
                            {"link-name", "Steel"},
                            {"link-filename", QJsonArray{"Steel.clb"}},
                            {"path", "/home/user/secret.clb"},
                            {"size", 5000}};
    const QVariantMap read = readBundleEntry(entry);
    EXPECT_EQ(read, (QVariantMap{{"action", "import-device"},
                                 {"filename", "A1.qvdev"},
                                 {"group", "Devices"},
                                 {"icon", "protocol:GRBL"},
                                 {"link-name", "Steel"},
                                 {"size", 5000}}));

    struct Size {
        QJsonValue stored;
        QVariant read;
    };
    const Size sizes[] = {{2147483647.0, 2147483647}, {2147483648.0, 0}, {-2147483649.0, 0}, {"12", QVariant()}};
    for (const Size& size : sizes)
        EXPECT_EQ(readBundleEntry(QJsonObject{{"size", size.stored}}).value("size"), size.read)
            << size.stored.toVariant().toString().toStdString();
}

TEST(BundleManifestFile, EveryBundleGetsItsOwnTenCharacterGuid)
{
    const QString first = makeBundleGuid();
    const QString second = makeBundleGuid();
    static const QRegularExpression tenAlphanumerics("^[A-Za-z0-9]{10}$");
    EXPECT_TRUE(tenAlphanumerics.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(tenAlphanumerics.match(second).hasMatch()) << second.toStdString();
    EXPECT_NE(first, second);
}

TEST(BundleEntryNameTable, EveryEntryGetsANameNoOtherEntryHas)
{
    struct Case {
        const char* what;
        QStringList claimed;
        QStringList stored;
    };
    const Case cases[] = {
        {"one library name from two folders", {"Steel.clb", "Steel.clb"}, {"Steel.clb", "Steel_1.clb"}},
        {"a third copy", {"Steel.clb", "Steel.clb", "Steel.clb"}, {"Steel.clb", "Steel_1.clb", "Steel_2.clb"}},
        {"a numbered name already taken", {"Steel_1.clb", "Steel.clb", "Steel.clb"},
         {"Steel_1.clb", "Steel.clb", "Steel_2.clb"}},
        {"the vendor file's name", {"vendor.json"}, {"vendor_1.json"}},
        {"the manifest's name", {"CorvaneSoftware.json"}, {"CorvaneSoftware_1.json"}},
        {"two devices of one GUID", {"7f3a.qvdev", "7f3a.qvdev"}, {"7f3a.qvdev", "7f3a_1.qvdev"}},
        {"the counter goes before the first dot", {"a.b.clb", "a.b.clb"}, {"a.b.clb", "a_1.b.clb"}},
        {"a name without suffix", {"notes", "notes"}, {"notes", "notes_1"}},
        {"names that differ in case only", {"steel.clb", "Steel.clb"}, {"steel.clb", "Steel_1.clb"}},
        {"the vendor file's name in capitals", {"VENDOR.JSON"}, {"VENDOR_1.JSON"}},
    };
    for (const Case& c : cases) {
        BundleEntryNames names;
        QStringList stored;
        for (const QString& name : c.claimed)
            stored.append(names.claim(name));
        EXPECT_EQ(stored, c.stored) << c.what;
    }
}
