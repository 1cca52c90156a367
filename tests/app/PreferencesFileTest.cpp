#include "app/PreferencesFixture.h"
#include "TestPaths.h"
#include "app/PreferencesSamples.h"

#include "ImportFuzz.h"
#include "MessageCapture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <sys/stat.h>

// "prefs.ini" on disk: saving by write-and-rename with a ".old" copy,
// loading with the ".old" fall-back, owner-only files.

namespace {

const QString kFixture = testpaths::testData(QStringLiteral("preferences/three-machines.ini"));

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

int modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// Debian's jq accepts the file as JSON.
bool jqAccepts(const QString& path)
{
    QProcess jq;
    jq.start(QStringLiteral("/usr/bin/jq"), {QStringLiteral("-e"), QStringLiteral("."), path});
    return jq.waitForFinished(30000) && jq.exitStatus() == QProcess::NormalExit && jq.exitCode() == 0;
}

QStringList deviceNames(const Preferences& prefs)
{
    QStringList names;
    for (const UserDevice* device : prefs.DeviceList)
        names.append(device->Name + QLatin1Char('/') + device->GUID);
    return names;
}

using PreferencesFile = PreferencesFixture;

} // namespace

TEST_F(PreferencesFile, EveryStoredFieldSurvivesSaveAndLoad)
{
    changeEveryStoredField(*prefs);
    prefs->DeviceList = {new UserDevice};
    prefs->DeviceList[0]->Name = QStringLiteral("GRBL");
    prefs->DeviceList[0]->GUID = QStringLiteral("Machine001");
    const QString file = path(QStringLiteral("settings/prefs.ini"));
    ASSERT_TRUE(prefs->save(file)); // the folder is made
    EXPECT_TRUE(jqAccepts(file));

    Preferences back;
    ASSERT_EQ(back.load(file), Preferences::Loaded);
    EXPECT_EQ(differingStoredFields(*prefs, back), QStringList());
    expectSameStoredLists(*prefs, back);
    EXPECT_EQ(deviceNames(back), QStringList{QStringLiteral("GRBL/Machine001")});
}

TEST_F(PreferencesFile, MachinesOfAnUnknownConnectionKindSaveBack)
{
    const QString file = path(QStringLiteral("prefs.ini"));
    ASSERT_TRUE(QFile::copy(kFixture, file));
    ASSERT_EQ(prefs->load(file), Preferences::Loaded);
    const QStringList loaded{QStringLiteral("GRBL/GrblDiode1"), QStringLiteral("Smoothieware/Co2Tube002"),
                             QStringLiteral("Fibre9000/FromFuture")};
    EXPECT_EQ(deviceNames(*prefs), loaded);
    EXPECT_EQ(prefs->DefaultDevice, 1);

    ASSERT_TRUE(prefs->save(file));
    EXPECT_TRUE(jqAccepts(file));
    const QJsonArray saved = QJsonDocument::fromJson(readFile(file)).object().value("DeviceList").toArray();
    ASSERT_EQ(saved.size(), 3);
    const QJsonObject future = saved[2].toObject();
    EXPECT_EQ(future.value("Type").toString(), QStringLiteral("QuantumLink"));
    EXPECT_EQ(future.value("Settings").toObject().value("FutureKey"), (QJsonArray{1, 2, 3}));
    EXPECT_EQ(saved[1].toObject().value("Type").toString(), QStringLiteral("TCP"));

    Preferences again;
    ASSERT_EQ(again.load(file), Preferences::Loaded);
    EXPECT_EQ(deviceNames(again), loaded);
}

TEST_F(PreferencesFile, SaveKeepsThePreviousFileAsOldWithOwnerOnlyAccess)
{
    const QString file = path(QStringLiteral("prefs.ini"));
    prefs->GridSpacing = 12.0f;
    ASSERT_TRUE(prefs->save(file));
    EXPECT_FALSE(QFile::exists(file + ".old")); // nothing to keep yet
    const QByteArray first = readFile(file);
    prefs->GridSpacing = 13.0f;
    ASSERT_TRUE(prefs->save(file));
    EXPECT_EQ(readFile(file + ".old"), first);
    EXPECT_NE(readFile(file), first);
    EXPECT_EQ(modeOf(file), 0600);
    EXPECT_EQ(modeOf(file + ".old"), 0600);
    // Nothing else is left behind (no ".new", no temporaries).
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("prefs.ini"), QStringLiteral("prefs.ini.old")}));

    // An existing file with wider access is narrowed too.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
    ASSERT_TRUE(prefs->save(file));
    EXPECT_EQ(modeOf(file), 0600);
}

TEST_F(PreferencesFile, AFailedWriteLeavesTheFileAsItWas)
{
    const QString file = path(QStringLiteral("prefs.ini"));
    ASSERT_TRUE(prefs->save(file));
    const QByteArray before = readFile(file);
    // The disk fills up half-way through the new file.
    setPreferencesFileWriter([](QIODevice& device, const QByteArray& bytes) {
        const auto* saving = qobject_cast<QFileDevice*>(&device);
        if (!saving || !saving->fileName().endsWith(QStringLiteral("prefs.ini")))
            return device.write(bytes) == bytes.size();
        device.write(bytes.left(bytes.size() / 2));
        return false;
    });
    prefs->GridSpacing = 99.0f;
    MessageCapture capture;
    EXPECT_FALSE(prefs->save(file));
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(readFile(file + ".old"), before);
    EXPECT_TRUE(capture.messages().join('\n').contains("Couldn't write preferences file"));

    // A failure on the ".old" copy stops the save before the file is touched.
    setPreferencesFileWriter([](QIODevice&, const QByteArray&) { return false; });
    EXPECT_FALSE(prefs->save(file));
    EXPECT_EQ(readFile(file), before);
}

TEST_F(PreferencesFile, LoadFallsBackToTheOldCopy)
{
    const QString file = path(QStringLiteral("prefs.ini"));
    ASSERT_TRUE(QFile::copy(kFixture, file));
    ASSERT_EQ(prefs->load(file), Preferences::Loaded);
    ASSERT_TRUE(prefs->save(file)); // the fixture is now the ".old" copy
    ASSERT_TRUE(QFile::remove(file));

    Preferences fromOld;
    MessageCapture capture;
    EXPECT_EQ(fromOld.load(file), Preferences::Loaded);
    EXPECT_EQ(fromOld.DeviceList.size(), 3);
    EXPECT_TRUE(capture.messages().join('\n').contains("previous copy"));

    // A damaged file is passed over the same way, and never becomes ".old".
    writeFile(file, "{\"GridSnap\": 3, \"DeviceList\": [");
    Preferences fromDamaged;
    EXPECT_EQ(fromDamaged.load(file), Preferences::Loaded);
    EXPECT_EQ(fromDamaged.DeviceList.size(), 3);
    EXPECT_EQ(fromDamaged.GridSnap, 2.0f);
    const QByteArray old = readFile(file + ".old");
    ASSERT_TRUE(fromDamaged.save(file));
    EXPECT_EQ(readFile(file + ".old"), old);
}

TEST_F(PreferencesFile, LoadResults)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> content; // none: no file
        Preferences::LoadResult result;
    };
    const Case cases[] = {
        {"no file", std::nullopt, Preferences::NoFile},
        {"a truncated file", QByteArray("{\"GridSnap\": 7, \"Grid"), Preferences::Unreadable},
        {"an empty file", QByteArray(), Preferences::Unreadable},
        {"an array", QByteArray("[1, 2]"), Preferences::Loaded},
        {"a few keys", QByteArray("{\"ObjSnap\": 4}"), Preferences::Loaded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromLatin1(c.name) + ".ini");
        if (c.content)
            writeFile(file, *c.content);
        Preferences record;
        EXPECT_EQ(record.load(file), c.result);
        EXPECT_EQ(record.GridSnap, 1.0f); // a failed read changes nothing
        EXPECT_EQ(record.ObjSnap, c.content == QByteArray("{\"ObjSnap\": 4}") ? 4.0f : 10.0f);
    }
}

TEST_F(PreferencesFile, SpecialFilesAreNotRead)
{
    const QString fifo = path(QStringLiteral("fifo.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    Preferences record;
    EXPECT_EQ(record.load(fifo), Preferences::Unreadable); // returns at once, no wait for a writer
    EXPECT_EQ(record.load(temp.path()), Preferences::Unreadable);
}

TEST_F(PreferencesFile, ContentsAreNeverLogged)
{
    QByteArray damaged = readFile(kFixture);
    damaged.chop(40);
    const QString file = path(QStringLiteral("prefs.ini"));
    writeFile(file, damaged);
    MessageCapture capture;
    Preferences record;
    EXPECT_EQ(record.load(file), Preferences::Unreadable);
    setPreferencesFileWriter([](QIODevice&, const QByteArray&) { return false; });
    EXPECT_FALSE(record.save(file));
    EXPECT_FALSE(capture.messages().isEmpty());
    EXPECT_FALSE(capture.messages().join('\n').contains("hunter2secret"));
}

TEST_F(PreferencesFile, DamagedCopiesLoadOrFailCleanly)
{
    const QByteArray fixture = readFile(kFixture);
    ASSERT_FALSE(fixture.isEmpty());
    MessageCapture quiet;
    const QString file = path(QStringLiteral("fuzz.ini"));
    forEachImportFuzzCopy(fixture, [&](const QByteArray& bytes) {
        writeFile(file, bytes);
        resetLayerTables();
        Preferences record;
        const Preferences::LoadResult result = record.load(file);
        EXPECT_TRUE(result == Preferences::Loaded || result == Preferences::Unreadable);
        EXPECT_LE(record.DeviceList.size(), 3);
    });
}
