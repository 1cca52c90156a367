#include "profiles/PreferenceProfiles.h"

#include "GlobalStateFixture.h"
#include "MessageCapture.h"
#include "ScopedVariable.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

// Managed preference profiles in a configuration folder of their own
// (XDG_CONFIG_HOME points into a temporary folder).

namespace {

class PreferenceProfiles : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        ASSERT_TRUE(temp.isValid());
        base = profilesBaseFolder();
        ASSERT_TRUE(base.startsWith(temp.path())) << base.toStdString();
        ASSERT_TRUE(QDir().mkpath(base));
    }

    QTemporaryDir temp;
    const ScopedVariable config{"XDG_CONFIG_HOME", temp.path().toUtf8() + "/config"};
    QString base;
};

QVariantMap entry(const QString& name, const QString& icon)
{
    return {{"name", name}, {"icon", icon}};
}

} // namespace

TEST_F(PreferenceProfiles, ListFileIsReadWithTheCoreProfileAdded)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> file;
        bool ok;
        QString error;
        QStringList keys;
    };
    const QList<Case> cases = {
        {"no file", std::nullopt, true, "", {}},
        {"an array", "[]", false, "Profile config is malformed", {"ShowAtStart", "default"}},
        {"an object", R"({"abc12345": {"name": "Shop", "icon": "profile_2"}})", true, "",
         {"ShowAtStart", "abc12345", "default"}},
    };
    for (const Case& c : cases) {
        QFile::remove(profilesFilePath());
        if (c.file)
            writeTestFile(profilesFilePath(), *c.file);
        QVariantMap profiles{{"stale", 1}};
        QString error;
        EXPECT_EQ(loadProfiles(profiles, error), c.ok) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(profiles.keys(), c.keys) << c.name;
        if (!c.keys.isEmpty()) {
            EXPECT_EQ(profiles.value("default").toMap(), entry("Default", "profile_logo")) << c.name;
            EXPECT_EQ(profiles.value("ShowAtStart"), QVariant(false)) << c.name;
        }
    }

    writeTestFile(profilesFilePath(), "{ broken");
    QVariantMap profiles;
    QString error;
    EXPECT_FALSE(loadProfiles(profiles, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(profiles.isEmpty());
}

TEST_F(PreferenceProfiles, TheCoreEntryIsNeverStored)
{
    writeTestFile(profilesFilePath(), R"({"default": {"name": "Renamed", "icon": "x"}, "ShowAtStart": true})");
    QVariantMap profiles;
    QString error;
    ASSERT_TRUE(loadProfiles(profiles, error));
    EXPECT_EQ(profiles.value("default").toMap().value("name"), "Default");
    EXPECT_EQ(profiles.value("ShowAtStart"), QVariant(true));

    profiles.insert("abc12345", entry("Shop", "profile_1"));
    ASSERT_TRUE(saveProfiles(profiles, error));
    QVariantMap again;
    ASSERT_TRUE(loadProfiles(again, error));
    EXPECT_EQ(again, profiles);
    EXPECT_FALSE(readTestFile(profilesFilePath()).contains("\"default\""));
}

TEST_F(PreferenceProfiles, TheSettingsFolderNamesTheProfile)
{
    writeTestFile(profilesFilePath(), R"({"abc12345": {"name": "Shop", "icon": "profile_2"}})");
    struct Case {
        const char* name;
        QString folder;
        bool found;
        QString id;
        bool isCore;
    };
    const QList<Case> cases = {
        {"the configuration folder", base, true, "default", true},
        {"a listed profile", base + "/profiles/abc12345", true, "abc12345", false},
        {"a listed id elsewhere", temp.path() + "/elsewhere/abc12345", true, "abc12345", false},
        {"an unlisted folder", temp.path() + "/elsewhere/zzz", false, "default", true},
    };
    for (const Case& c : cases) {
        appStartupRecord().settingsFolderCache = c.folder;
        PreferenceProfile profile;
        profile.id = "stale";
        const MessageCapture log;
        EXPECT_EQ(detectPreferencesProfile(profile), c.found) << c.name;
        EXPECT_EQ(profile.id, c.id) << c.name;
        EXPECT_EQ(profile.isCore, c.isCore) << c.name;
        if (!c.found) {
            EXPECT_TRUE(log.messages().join('\n').contains("Not using a managed prefs dir:")) << c.name;
        }
    }
    appStartupRecord().settingsFolderCache = base + "/profiles/abc12345";
    PreferenceProfile profile;
    ASSERT_TRUE(detectPreferencesProfile(profile));
    EXPECT_EQ(profile.name, "Shop");
    EXPECT_EQ(profile.icon, "profile_2");

    // Without a list the core folder is still the core profile.
    QFile::remove(profilesFilePath());
    appStartupRecord().settingsFolderCache = base;
    EXPECT_TRUE(detectPreferencesProfile(profile));
    EXPECT_TRUE(profile.isCore);
}

TEST_F(PreferenceProfiles, NewIdsAreEightLettersOrDigits)
{
    const QRegularExpression form("^[A-Za-z0-9]{8}$");
    QSet<QString> ids;
    for (int i = 0; i < 200; ++i) {
        const QString id = newProfileId();
        EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 200);
}

TEST_F(PreferenceProfiles, DuplicateCopiesThePreferencesUnderAFreeId)
{
    writeTestFile(profileFolder("src12345") + "/prefs.ini", "{\"DefaultFontName\": \"Shop\"}");
    writeTestFile(profileFolder("src12345") + "/other.txt", "not copied");
    QDir().mkpath(profileFolder("taken2"));
    QVariantMap profiles{{"src12345", entry("Shop", "profile_3")}, {"taken1", entry("A", "b")}};
    QStringList draws{"taken1", "taken2", "free0001"};
    QString newId;
    QString error;

    ASSERT_TRUE(duplicateProfile("src12345", profiles, newId, error, [&] { return draws.takeFirst(); }));

    EXPECT_EQ(newId, "free0001");
    EXPECT_EQ(readTestFile(profileFolder(newId) + "/prefs.ini"), "{\"DefaultFontName\": \"Shop\"}");
    EXPECT_FALSE(QFileInfo::exists(profileFolder(newId) + "/other.txt"));
    EXPECT_EQ(profiles.value(newId).toMap(), entry("Shop", "profile_3"));
    EXPECT_EQ(profiles.value("taken1").toMap(), entry("A", "b"));

    // No "prefs.ini" to copy: an empty folder for the copy.
    QDir().mkpath(profileFolder("empty123"));
    ASSERT_TRUE(duplicateProfile("empty123", profiles, newId, error));
    EXPECT_TRUE(QFileInfo(profileFolder(newId)).isDir());
    EXPECT_TRUE(QDir(profileFolder(newId)).isEmpty());
}

TEST_F(PreferenceProfiles, DuplicateReportsAMissingSource)
{
    QVariantMap profiles{{"gone1234", entry("Gone", "profile_1")}};
    QString newId;
    QString error;
    for (const QString& source : {QString("gone1234"), QString(".."), QString("a/b")}) {
        EXPECT_FALSE(duplicateProfile(source, profiles, newId, error)) << source.toStdString();
        EXPECT_EQ(error, "Source profile directory does not exist!");
        EXPECT_TRUE(newId.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(profileFolder("gone1234")));
    EXPECT_EQ(profiles.size(), 1);
}

TEST_F(PreferenceProfiles, RemoveDeletesOnlyAManagedProfileFolder)
{
    writeTestFile(base + "/prefs.ini", "core");
    writeTestFile(temp.path() + "/outside/keep.txt", "outside");
    QDir().mkpath(base + "/profiles");
    ASSERT_TRUE(QFile::link(temp.path() + "/outside", base + "/profiles/linked12"));
    writeTestFile(profileFolder("real1234") + "/prefs.ini", "{}");
    ASSERT_TRUE(QFile::link(temp.path() + "/outside/keep.txt", profileFolder("real1234") + "/link.txt"));
    QVariantMap profiles{{"linked12", entry("L", "i")}, {"real1234", entry("R", "i")}, {"gone1234", entry("G", "i")}};

    for (const QString& id : {QString(""), QString(".."), QString("a/b"), QString("default"), QString("../x"),
                              QString("toolong12"), QString("linked12")}) {
        QString error;
        EXPECT_FALSE(removeProfile(id, profiles, error)) << id.toStdString();
        EXPECT_FALSE(error.isEmpty()) << id.toStdString();
    }
    EXPECT_EQ(readTestFile(base + "/prefs.ini"), "core");
    EXPECT_EQ(readTestFile(temp.path() + "/outside/keep.txt"), "outside");
    EXPECT_TRUE(profiles.contains("linked12"));

    QString error;
    ASSERT_TRUE(removeProfile("real1234", profiles, error));
    EXPECT_FALSE(QFileInfo::exists(profileFolder("real1234")));
    EXPECT_EQ(readTestFile(temp.path() + "/outside/keep.txt"), "outside") << "links inside are not followed";
    ASSERT_TRUE(removeProfile("gone1234", profiles, error)) << "a folder deleted by hand";
    EXPECT_EQ(profiles.keys(), QStringList{"linked12"});
}
