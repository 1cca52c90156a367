// Two running copies of the program share one "prefs.ini": what each adds to
// the recent lists and the device profiles survives the other's save, and a
// copy alone writes its document as it always did.
#include "app/prefs/SettingsFolderFixture.h"

#include "ChildTestEnvironment.h"
#include "prefs/PreferenceFiles.h"
#include "prefs/PreferencesDocument.h"
#include "prefs/SharedPreferenceLists.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <array>

namespace {

using SharedPreferences = SettingsFolderFixture;

QJsonArray strings(const QStringList& list)
{
    return QJsonArray::fromStringList(list);
}

// Profiles written as "id" (DisplayName "id") or "id=name".
QJsonArray profiles(const QStringList& list)
{
    QJsonArray array;
    for (const QString& entry : list) {
        const QStringList parts = entry.split('=');
        array.append(QJsonObject{{"GUID", parts.first()}, {"DisplayName", parts.last()}});
    }
    return array;
}

QStringList profileNames(const QJsonArray& array)
{
    QStringList names;
    for (const QJsonValue& profile : array)
        names.append(profile["GUID"].toString() + '=' + profile["DisplayName"].toString());
    return names;
}

QJsonObject document(const QStringList& recent, const QStringList& devices, int defaultDevice = -1)
{
    return {{"RecentFiles", strings(recent)},
            {"RecentTemplates", QJsonArray()},
            {"DeviceList", profiles(devices)},
            {"DefaultDevice", defaultDevice},
            {"DefaultFontName", "Mine"}};
}

QJsonObject fileDocument(const QString& path)
{
    return QJsonDocument::fromJson(readTestFile(path)).object();
}

QStringList recentOf(const QJsonObject& object)
{
    return object.value("RecentFiles").toVariant().toStringList();
}

QStringList deviceNamesOf(const QJsonObject& object)
{
    QStringList names;
    for (const QJsonValue& profile : object.value("DeviceList").toArray())
        names.append(profile["DisplayName"].toString());
    return names;
}

QString defaultNameOf(const QJsonObject& object)
{
    const int place = object.value("DefaultDevice").toInt(-1);
    const QStringList names = deviceNamesOf(object);
    return place >= 0 && place < names.size() ? names.at(place) : QString();
}

UserDevice* addDevice(Preferences& record, const QString& name)
{
    auto* device = new UserDevice;
    device->Name = QStringLiteral("GRBL");
    device->DisplayName = name;
    device->GUID = record.makeUniqueId();
    record.DeviceList.append(device);
    return device;
}

// Set in a child copy: the settings folder it shares, and the name of its entries.
const char* const childFolderVariable = "CORVANE_SHARED_PREFS_FOLDER";
const char* const childNameVariable = "CORVANE_SHARED_PREFS_NAME";
constexpr int childSaves = 12;

} // namespace

TEST(SharedPreferenceListsMerge, KeepsWhatEitherCopyChangedAndThisCopysChangesWin)
{
    struct Case {
        const char* what;
        QStringList seenRecent, mineRecent, theirsRecent, mergedRecent;
        QStringList seenDevices, mineDevices, theirsDevices, mergedDevices;
        int mineDefault = -1, mergedDefault = -1, seenDefault = -1, theirsDefault = 7;
    };
    const Case cases[] = {
        {"each added one", {"o"}, {"a", "o"}, {"b", "o"}, {"a", "b", "o"},
         {"1"}, {"1", "2=A"}, {"1", "3=B"}, {"1=1", "2=A", "3=B"}, 1, 1},
        {"this copy reopened an older one", {"x", "y", "z"}, {"z", "x", "y"}, {"b", "x", "y", "z"}, {"z", "b", "x", "y"},
         {}, {}, {}, {}},
        {"this copy dropped one (it was gone), the other dropped another", {"x", "y", "z"}, {"x", "z"}, {"x", "y"}, {"x"},
         {"1", "2"}, {"1"}, {"1", "2", "3"}, {"1=1", "3=3"}},
        {"the other copy edited a profile left alone here", {}, {}, {"b"}, {"b"},
         {"1", "2"}, {"1", "2"}, {"1=renamed", "2"}, {"1=renamed", "2=2"}, 1, 1},
        {"this copy's edit wins over the other's", {}, {}, {"b"}, {"b"},
         {"1"}, {"1=mine"}, {"1=theirs"}, {"1=mine"}},
        {"the other copy deleted a profile left alone here: the default follows its own", {}, {}, {"b"}, {"b"},
         {"1", "2", "3"}, {"1", "2", "3"}, {"2", "3"}, {"2=2", "3=3"}, 2, 1},
        {"the default's profile went", {}, {}, {"b"}, {"b"},
         {"1", "2"}, {"1", "2"}, {"2"}, {"2=2"}, 0, -1},
        {"a profile this copy deleted stays deleted, edited there or not", {}, {}, {"b"}, {"b"},
         {"1", "2"}, {}, {"1=edited", "2"}, {}},
        {"the other copy chose the default, this copy left it", {}, {}, {"b"}, {"b"},
         {"1", "2"}, {"1", "2"}, {"1", "2"}, {"1=1", "2=2"}, 0, 1, 0, 1},
        {"both chose a default: this copy's choice wins", {}, {}, {"b"}, {"b"},
         {"1", "2", "3"}, {"1", "2", "3"}, {"1", "2", "3"}, {"1=1", "2=2", "3=3"}, 1, 1, 0, 2},
    };
    for (const Case& c : cases) {
        const QJsonObject seen = document(c.seenRecent, c.seenDevices, c.seenDefault);
        const QJsonObject mine = document(c.mineRecent, c.mineDevices, c.mineDefault);
        const QJsonObject theirs = document(c.theirsRecent, c.theirsDevices, c.theirsDefault);
        const QJsonObject merged = mergeSharedPreferenceLists(sharedPreferenceLists(seen), mine, theirs);
        EXPECT_EQ(recentOf(merged), c.mergedRecent) << c.what;
        EXPECT_EQ(profileNames(merged.value("DeviceList").toArray()), c.mergedDevices) << c.what;
        EXPECT_EQ(merged.value("DefaultDevice").toInt(), c.mergedDefault) << c.what;
        EXPECT_EQ(merged.value("DefaultFontName").toString(), "Mine") << c.what << ": other keys are this copy's";
    }

    // The list keeps its length: this copy's own openings first.
    QStringList seen, theirs;
    for (int i = 0; i < Preferences::maxRecentFiles; ++i)
        seen.append(QString::number(i));
    theirs = QStringList{"t1", "t2"} + seen.first(Preferences::maxRecentFiles - 2);
    const QStringList mine = QStringList{"m"} + seen.first(Preferences::maxRecentFiles - 1);
    const QStringList merged = recentOf(mergeSharedPreferenceLists(
            sharedPreferenceLists(document(seen, {})), document(mine, {}), document(theirs, {})));
    ASSERT_EQ(merged.size(), Preferences::maxRecentFiles);
    EXPECT_EQ(merged.first(4), (QStringList{"m", "t1", "t2", "0"}));
}

// Two records on one file, as two running copies hold them.
TEST_F(SharedPreferences, TwoCopiesSavingInTurnKeepEachOthersRecentFilesAndDevices)
{
    prefs->addRecentFile("/work/old.qvpj2");
    addDevice(*prefs, "Shared");
    ASSERT_TRUE(savePreferencesWithBackup(*prefs));

    std::array<Preferences, 2> copies;
    for (Preferences& copy : copies)
        ASSERT_TRUE(loadPreferenceFiles(copy, path("program")));
    Preferences& first = copies[0];
    Preferences& second = copies[1];
    first.addRecentFile("/work/first.qvpj2");
    addDevice(first, "First laser");
    ASSERT_TRUE(savePreferencesWithBackup(first));
    second.addRecentFile("/work/second.qvpj2");
    addDevice(second, "Second laser");
    second.DefaultDevice = 1;
    ASSERT_TRUE(savePreferencesWithBackup(second));

    QJsonObject saved = fileDocument(prefsPath());
    EXPECT_EQ(recentOf(saved), (QStringList{"/work/second.qvpj2", "/work/first.qvpj2", "/work/old.qvpj2"}));
    EXPECT_EQ(deviceNamesOf(saved), (QStringList{"Shared", "Second laser", "First laser"}));
    EXPECT_EQ(defaultNameOf(saved), "Second laser");

    // Each saves again (at its end): the other's additions are not taken for
    // removals of its own, nor the other's choice of machine undone; a
    // removal of its own holds.
    first.RecentFiles.removeAll("/work/old.qvpj2");
    ASSERT_TRUE(savePreferencesWithBackup(first));
    saved = fileDocument(prefsPath());
    EXPECT_EQ(recentOf(saved), (QStringList{"/work/second.qvpj2", "/work/first.qvpj2"}));
    EXPECT_EQ(deviceNamesOf(saved), (QStringList{"Shared", "First laser", "Second laser"}));
    EXPECT_EQ(defaultNameOf(saved), "Second laser");
    ASSERT_TRUE(savePreferencesWithBackup(second));
    saved = fileDocument(prefsPath());
    EXPECT_EQ(recentOf(saved), (QStringList{"/work/second.qvpj2", "/work/first.qvpj2"}));
    EXPECT_EQ(deviceNamesOf(saved), (QStringList{"Shared", "Second laser", "First laser"}));
    EXPECT_EQ(defaultNameOf(saved), "Second laser");
}

TEST_F(SharedPreferences, ACopyAloneWritesItsDocumentAsItStands)
{
    prefs->addRecentFile("/work/one.qvpj2");
    addDevice(*prefs, "Laser");
    ASSERT_TRUE(savePreferencesWithBackup(*prefs));
    Preferences copy;
    ASSERT_TRUE(loadPreferenceFiles(copy, path("program")));
    copy.RecentFiles.clear();
    copy.clearDevices();
    copy.DefaultFontName = "Alone";
    ASSERT_TRUE(savePreferencesWithBackup(copy));
    EXPECT_EQ(readTestFile(prefsPath()), preferencesDocumentText(copy));
    EXPECT_FALSE(QFileInfo::exists(prefsPath() + ".lock")) << "the lock goes with the save";
}

// The child's side: a copy that adds a device and a recent file and saves, a
// number of times, while the other copy does the same.
TEST_F(SharedPreferences, ChildSavesItsAdditions)
{
    const QString folder = qEnvironmentVariable(childFolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only as a child of TwoRunningCopiesSavingAtOnceLoseNothing";
    const QString name = qEnvironmentVariable(childNameVariable);
    appStartupRecord().settingsFolderCache = folder;
    ASSERT_TRUE(loadPreferencesWithBackup(*prefs, folder + "/program"));
    for (int i = 0; i < childSaves; ++i) {
        addDevice(*prefs, QStringLiteral("%1 %2").arg(name).arg(i));
        prefs->addRecentFile(QStringLiteral("/work/%1-%2.qvpj2").arg(name).arg(i));
        ASSERT_TRUE(savePreferencesWithBackup(*prefs));
    }
}

// Two child copies of the test program save over each other as fast as they
// can: every save is read, merged and written under the lock.
TEST_F(SharedPreferences, TwoRunningCopiesSavingAtOnceLoseNothing)
{
    ASSERT_TRUE(savePreferencesWithBackup(*prefs));
    std::array<QProcess, 2> children;
    const std::array<QString, 2> names{"A", "B"};
    for (int i = 0; i < 2; ++i) {
        QProcessEnvironment environment = childTestEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert(childFolderVariable, temp.path());
        environment.insert(childNameVariable, names[i]);
        children[i].setProcessEnvironment(environment);
        children[i].setProcessChannelMode(QProcess::MergedChannels);
        children[i].start(QCoreApplication::applicationFilePath(),
                          {"--gtest_filter=SharedPreferences.ChildSavesItsAdditions"});
    }
    for (QProcess& child : children) {
        ASSERT_TRUE(child.waitForFinished(120000));
        const QByteArray output = child.readAll();
        ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
        ASSERT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }

    const QJsonObject saved = fileDocument(prefsPath());
    QStringList expectedDevices, expectedRecent;
    for (const QString& name : names) {
        for (int i = 0; i < childSaves; ++i) {
            expectedDevices.append(QStringLiteral("%1 %2").arg(name).arg(i));
            expectedRecent.append(QStringLiteral("/work/%1-%2.qvpj2").arg(name).arg(i));
        }
    }
    QStringList devices = deviceNamesOf(saved);
    QStringList recent = recentOf(saved);
    for (QStringList* list : {&devices, &recent, &expectedDevices, &expectedRecent})
        list->sort();
    EXPECT_EQ(devices.join(", ").toStdString(), expectedDevices.join(", ").toStdString());
    EXPECT_EQ(recent.join(", ").toStdString(), expectedRecent.join(", ").toStdString());
}
