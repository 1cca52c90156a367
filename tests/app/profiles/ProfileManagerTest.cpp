#include "profiles/PreferenceProfiles.h"
#include "profiles/ProfileManager.h"

#include "app/messages/ModalDialogDriver.h"
#include "shell/ApplicationRestart.h"

#include "GlobalStateFixture.h"
#include "ScopedVariable.h"
#include "Screenshots.h"
#include "TestFiles.h"

#include <QDir>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QScopeGuard>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>

// The profile manager on a configuration folder of its own, with the program
// start replaced by a recorder.

namespace {

class ProfileManagerDialog : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        ASSERT_TRUE(temp.isValid());
        ASSERT_TRUE(QDir().mkpath(profilesBaseFolder()));
    }

    std::unique_ptr<ProfileManager> open(bool startupMode)
    {
        auto dialog = std::make_unique<ProfileManager>(nullptr, startupMode);
        dialog->setStarter([this](const QString&, const QStringList& arguments) {
            starts.append(arguments);
            return true;
        });
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    // The profile buttons' texts in the order the layout shows them (the Add
    // button included).
    static QStringList buttonTexts(ProfileManager& dialog)
    {
        dialog.layout()->activate();
        QList<QToolButton*> buttons;
        for (QToolButton* button : dialog.findChildren<QToolButton*>()) {
            if (button->isVisible())
                buttons << button;
        }
        std::sort(buttons.begin(), buttons.end(), [](QToolButton* a, QToolButton* b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        QStringList texts;
        for (QToolButton* button : buttons)
            texts << button->text();
        return texts;
    }

    static QToolButton* buttonNamed(ProfileManager& dialog, const QString& text)
    {
        for (QToolButton* button : dialog.findChildren<QToolButton*>()) {
            if (button->text() == text)
                return button;
        }
        return nullptr;
    }

    static QByteArray jq(const QString& filter)
    {
        QProcess process;
        process.start("/usr/bin/jq", {"-c", filter, profilesFilePath()});
        EXPECT_TRUE(process.waitForFinished());
        return process.readAllStandardOutput().trimmed();
    }

    QTemporaryDir temp;
    const ScopedVariable config{"XDG_CONFIG_HOME", temp.path().toUtf8() + "/config"};
    QList<QStringList> starts;
};

} // namespace

TEST_F(ProfileManagerDialog, KeysThatCouldLeaveTheProfilesFolderAreNotShown)
{
    writeTestFile(profilesFilePath(), R"({
        "": {"name": "Empty", "icon": "profile_1"},
        "..": {"name": "Parent", "icon": "profile_1"},
        "a/b": {"name": "Slash", "icon": "profile_1"},
        "Shop1234": {"name": "Shop", "icon": "profile_2"},
        "ShowAtStart": false})");
    const QString outside = QFileInfo(profilesBaseFolder()).absolutePath() + "/keep.txt";
    writeTestFile(outside, "outside");
    auto dialog = open(false);
    EXPECT_EQ(buttonTexts(*dialog), (QStringList{"Default", "Shop", "Add"}));
    EXPECT_TRUE(saveScreenshot(*dialog, "profile-manager"));

    // Every shown profile launches on its own folder only.
    buttonNamed(*dialog, "Shop")->defaultAction()->trigger();
    ASSERT_EQ(starts.size(), 1);
    const QStringList& arguments = starts.first();
    EXPECT_TRUE(arguments.contains("--forcenew"));
    const qsizetype at = arguments.indexOf("--prefsdir");
    ASSERT_GE(at, 0);
    ASSERT_LT(at + 1, arguments.size());
    EXPECT_EQ(arguments.at(at + 1), profileFolder("Shop1234"));
    EXPECT_TRUE(arguments.at(at + 1).startsWith(profilesBaseFolder() + "/profiles/"));
    EXPECT_TRUE(dialog->launched);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(readTestFile(outside), "outside");
    EXPECT_TRUE(QFileInfo::exists(profilesBaseFolder()));
}

TEST_F(ProfileManagerDialog, AddingAProfileWritesOneEightCharacterKey)
{
    auto dialog = open(false);
    EXPECT_EQ(buttonTexts(*dialog), QStringList{"Add"});
    QTest::mouseClick(buttonNamed(*dialog, "Add"), Qt::LeftButton);
    auto* save = dialog->findChild<QPushButton*>("pbSaveProfile");
    EXPECT_FALSE(save->isEnabled());
    QTest::keyClicks(dialog->findChild<QLineEdit*>("txtProfileName"), "Workshop");
    auto* icons = dialog->findChild<QListWidget*>("lstIcons");
    for (int i = 0; i < icons->count(); ++i) {
        if (icons->item(i)->data(Qt::UserRole).toString() == "profile_3")
            icons->setCurrentRow(i);
    }
    ASSERT_TRUE(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);

    EXPECT_EQ(jq(R"([to_entries[] | select(.value | type == "object")] | length)"), "1");
    EXPECT_EQ(jq(R"([to_entries[] | select(.value | type == "object") | .key | test("^[A-Za-z0-9]{8}$")])"), "[true]");
    EXPECT_EQ(jq(R"([.[] | select(type == "object")][0])"), R"({"icon":"profile_3","name":"Workshop"})");
    EXPECT_EQ(jq(R"(has("default"))"), "false");
    QStringList shown = buttonTexts(*dialog);
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"Add", "Default", "Workshop"}));
    EXPECT_FALSE(QFileInfo::exists(profilesBaseFolder() + "/profiles"));
}

TEST_F(ProfileManagerDialog, StartUpModeLaunchesNothingForTheDefaultProfile)
{
    writeTestFile(profilesFilePath(), R"({"Shop1234": {"name": "Shop", "icon": "profile_2"}, "ShowAtStart": true})");
    auto dialog = open(true);
    EXPECT_EQ(buttonTexts(*dialog), (QStringList{"Default", "Shop"}));
    buttonNamed(*dialog, "Default")->defaultAction()->trigger();
    EXPECT_TRUE(starts.isEmpty());
    EXPECT_FALSE(dialog->launched);
}

// The start-up step: the chooser runs only on the core profile of a list that
// asks for it, and a profile chosen there starts through the restart's starter.
TEST_F(ProfileManagerDialog, TheStartUpChooserRunsWhenTheListAsksForIt)
{
    QList<QStringList> restarts;
    setRestartProcessStarter([&](const QString&, const QStringList& arguments) {
        restarts.append(arguments);
        return true;
    });
    const auto restoreStarter = qScopeGuard([] { setRestartProcessStarter({}); });

    writeTestFile(profilesFilePath(), R"({"Shop1234": {"name": "Shop", "icon": "profile_2"}, "ShowAtStart": false})");
    EXPECT_FALSE(runStartupProfileChooser()) << "not asked for: no dialog, the start goes on";

    writeTestFile(profilesFilePath(), R"({"Shop1234": {"name": "Shop", "icon": "profile_2"}, "ShowAtStart": true})");
    currentPreferenceProfile().isCore = false;
    EXPECT_FALSE(runStartupProfileChooser()) << "a copy started on a profile asks no more";
    currentPreferenceProfile().isCore = true;

    QStringList shown;
    ModalDialogDriver chooseShop({ModalDialogDriver::on<ProfileManager>("the start-up chooser", [&](ProfileManager& d) {
        shown = buttonTexts(d);
        QTest::mouseClick(buttonNamed(d, "Shop"), Qt::LeftButton);
    })});
    EXPECT_TRUE(runStartupProfileChooser());
    EXPECT_TRUE(chooseShop.finished());
    EXPECT_EQ(shown, (QStringList{"Default", "Shop"}));
    ASSERT_EQ(restarts.size(), 1);
    const qsizetype at = restarts.first().indexOf("--prefsdir");
    ASSERT_GE(at, 0);
    EXPECT_EQ(restarts.first().value(at + 1), profileFolder("Shop1234"));

    ModalDialogDriver chooseDefault({ModalDialogDriver::on<ProfileManager>(
        "the start-up chooser", [&](ProfileManager& d) { QTest::mouseClick(buttonNamed(d, "Default"), Qt::LeftButton); })});
    EXPECT_FALSE(runStartupProfileChooser()) << "the default profile is this copy's own: it starts its window";
    EXPECT_TRUE(chooseDefault.finished());
    EXPECT_EQ(restarts.size(), 1);
}
