#include "FilesFixture.h"

#include "CoreGui/shapes/GroupFixtures.h"
#include "TestFiles.h"
#include "files/PreferencesImport.h"
#include "prefs/PreferenceFiles.h"
#include "AppStartupRecord.h"

namespace {

using PreferencesImport = FilesFixture;

} // namespace

TEST_F(PreferencesImport, AnOpenProjectRefusesWithoutAFileDialog)
{
    PathShape* square = groupfix::square(0.0f, 0.0f, 10.0f);
    document->AddShape(square, false);
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Escape)});
    EXPECT_EQ(choosePreferencesImportFile(nullptr, document.get(), true), QString());
    EXPECT_TRUE(requests.isEmpty());
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Import Preferences");
}

TEST_F(PreferencesImport, APreferencesFileIsConfirmedWhateverTheCaseOfItsExtension)
{
    document->modified = false;
    struct Case {
        const char* file;
        const char* answer; // the question's button, or none when no question comes
        bool imported;
    };
    const Case cases[] = {
        {"mine.qvprefs", "&Yes", true},
        {"MINE.QVPREFS", "&Yes", true},
        {"mine.qvprefs", "&No", false},
        {"bundle.qvzip", nullptr, true},
        {"vendor.QVVENDOR", nullptr, true},
    };
    for (const Case& c : cases) {
        answer({path(c.file)});
        QList<MessageBoxDriver::Action> actions;
        if (c.answer)
            actions.append(MessageBoxDriver::clickButton(c.answer));
        MessageBoxDriver boxes(actions);
        const QString chosen = choosePreferencesImportFile(nullptr, document.get(), true);
        EXPECT_EQ(chosen, c.imported ? path(c.file) : QString()) << c.file;
        EXPECT_EQ(boxes.seen().size(), c.answer ? 1 : 0) << c.file;
    }
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests[0].filters, QStringList({"Corvane Preferences (*.qvprefs *.qvzip *.qvvendor)"}));
    EXPECT_EQ(requests[0].mode, OpenOneFile);
}

TEST_F(PreferencesImport, BundlesGoToTheBundleImport)
{
    EXPECT_EQ(importPreferencesFile(prefs.get(), path("b.QVZIP"), nullptr), PreferencesImportResult::Bundle);
}

TEST_F(PreferencesImport, OnlyAPreferencesDocumentReplacesPrefsIni)
{
    ASSERT_TRUE(QDir(temp.path()).mkdir("settings"));
    appStartupRecord().settingsFolderCache = path("settings");
    prefs->LastImportPath = "before";
    ASSERT_TRUE(prefs->save(preferencesFilePath()));
    const QByteArray current = readTestFile(preferencesFilePath());

    EXPECT_EQ(importPreferencesFile(prefs.get(), QString(), nullptr), PreferencesImportResult::Nothing)
        << "nothing for an empty path";
    writeTestFile(path("broken.qvprefs"), "not json");
    {
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Escape)});
        EXPECT_EQ(importPreferencesFile(prefs.get(), path("broken.qvprefs"), nullptr), PreferencesImportResult::Nothing);
        EXPECT_EQ(boxes.seen().size(), 1);
    }
    EXPECT_EQ(readTestFile(preferencesFilePath()), current);

    writeTestFile(path("good.qvprefs"), R"({"LastImportPath": "after"})");
    EXPECT_EQ(importPreferencesFile(prefs.get(), path("good.qvprefs"), nullptr), PreferencesImportResult::Preferences);
    EXPECT_EQ(readTestFile(preferencesFilePath()), R"({"LastImportPath": "after"})");
}
