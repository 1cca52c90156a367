#include "dialogs/AcceptedText.h"
#include "dialogs/CompatWarning.h"
#include "dialogs/EULAViewer.h"
#include "dialogs/ModelessDialog.h"

#include "GlobalStateFixture.h"
#include "MessageCapture.h"
#include "prefs/Preferences.h"
#include "app/messages/MessageBoxDriver.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

namespace {
class AgreementTest : public GlobalStateFixture
{
public:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        prefs = std::make_unique<Preferences>();
        setGlobalPreferences(prefs.get());
        ASSERT_TRUE(temp.isValid());
    }
    void TearDown() override
    {
        EULAViewer::setSavePathChooser({});
        prefs.reset();
        GlobalStateFixture::TearDown();
    }
    static QPushButton* button(EULAViewer& v, QDialogButtonBox::StandardButton which)
    {
        return v.findChild<QDialogButtonBox*>("buttonBox")->button(which);
    }
    // Answers the save question with the paths, and counts the questions.
    void answerSaveWith(const QStringList& paths)
    {
        EULAViewer::setSavePathChooser([this, paths](QWidget*, const QString& caption, const QString& filter,
                                                     const QString& suffix) {
            ++questions;
            EXPECT_EQ(caption, QStringLiteral("Save EULA"));
            EXPECT_EQ(filter, QStringLiteral("EULA File (*.html)"));
            EXPECT_EQ(suffix, QStringLiteral("html"));
            return paths;
        });
    }

    std::unique_ptr<Preferences> prefs;
    QTemporaryDir temp;
    int questions = 0;
};
} // namespace

TEST_F(AgreementTest, FreshPreferencesAskAndAcceptingStoresTheFingerprint)
{
    QSignalSpy announced(prefs.get(), &Preferences::changed);
    EULAViewer viewer(prefs.get());
    EXPECT_FALSE(viewer.agreementText().isEmpty()) << "the agreement resource is built in";
    EXPECT_EQ(viewer.findChild<QTextBrowser*>("txtEULA")->toPlainText().isEmpty(), false);
    EXPECT_FALSE(viewer.alreadyAccepted());
    EXPECT_EQ(button(viewer, QDialogButtonBox::Ok)->text(), QStringLiteral("Accept"));
    EXPECT_EQ(button(viewer, QDialogButtonBox::Cancel)->text(), QStringLiteral("Reject"));

    QTimer::singleShot(0, &viewer, [&] { button(viewer, QDialogButtonBox::Ok)->click(); });
    EXPECT_EQ(viewer.exec(), QDialog::Accepted);
    EXPECT_EQ(prefs->LastAcceptedEULA.size(), 24);
    EXPECT_EQ(prefs->LastAcceptedEULA, QString::fromLatin1(textFingerprint(viewer.agreementText())));
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced[0][0].toString(), "LastAcceptedEULA");

    // The same text on the next start: Ok alone.
    EULAViewer next(prefs.get());
    EXPECT_TRUE(next.alreadyAccepted());
    next.show();
    EXPECT_FALSE(button(next, QDialogButtonBox::Cancel)->isVisible());
    EXPECT_TRUE(button(next, QDialogButtonBox::Ok)->isVisible());
}

TEST_F(AgreementTest, RejectingLeavesThePreferencesAlone)
{
    QSignalSpy announced(prefs.get(), &Preferences::changed);
    EULAViewer viewer(prefs.get());
    QTimer::singleShot(0, &viewer, [&] { QTest::keyClick(&viewer, Qt::Key_Escape); });
    EXPECT_EQ(viewer.exec(), QDialog::Rejected);
    EXPECT_TRUE(prefs->LastAcceptedEULA.isEmpty());
    EXPECT_TRUE(announced.isEmpty());
}

TEST_F(AgreementTest, ChangedTextIsAskedAgain)
{
    prefs->LastAcceptedEULA = QString::fromLatin1(textFingerprint(QStringLiteral("an older agreement")));
    EULAViewer viewer(prefs.get());
    EXPECT_FALSE(viewer.alreadyAccepted());
    EXPECT_FALSE(matchesFingerprint(QString(), textFingerprint(QString()))) << "an empty store never matches";
    // The fingerprint: Base64 of the MD5 of the UTF-8 bytes.
    EXPECT_EQ(textFingerprint(QStringLiteral("abc")), QByteArray("kAFQmDzST7DWlj99KOF/cg=="));
}

TEST_F(AgreementTest, SavingWritesTheTextAsUtf8)
{
    const QString target = temp.filePath("agreement.html");
    answerSaveWith({target});
    EULAViewer viewer(prefs.get());
    QTest::mouseClick(viewer.findChild<QPushButton*>("pbSave"), Qt::LeftButton);
    EXPECT_EQ(questions, 1);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), viewer.agreementText().toUtf8());
}

TEST_F(AgreementTest, CancelledOrFailedSaveWritesNothingAndAFailureIsShown)
{
    EULAViewer viewer(prefs.get());
    answerSaveWith({});
    viewer.findChild<QPushButton*>("pbSave")->click();
    EXPECT_TRUE(QDir(temp.path()).isEmpty());

    answerSaveWith({temp.filePath("missing/folder/agreement.html")});
    MessageBoxDriver driver({MessageBoxDriver::key(Qt::Key_Return)});
    viewer.findChild<QPushButton*>("pbSave")->click();
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_TRUE(driver.seen().first().text.startsWith(QStringLiteral("Save failed")));
    EXPECT_FALSE(QFile::exists(temp.filePath("missing/folder/agreement.html")));
}

TEST_F(AgreementTest, CompatibilityNoticeIsAcknowledgedByItsFingerprint)
{
    CompatWarning fresh(prefs.get());
    EXPECT_FALSE(fresh.acknowledged);
    EXPECT_EQ(fresh.fingerprint, textFingerprint(fresh.noticeText));
    prefs->CompatWarningHash = QString::fromLatin1(fresh.fingerprint);
    CompatWarning again(prefs.get());
    EXPECT_TRUE(again.acknowledged);
}

TEST(ModelessDialog, LogsShowAndDestroyAndStaysWhereItIs)
{
    MessageCapture capture;
    {
        QWidget owner;
        owner.setGeometry(300, 300, 100, 100);
        ModelessDialog dialog;
        EXPECT_EQ(dialog.parentWidget(), nullptr);
        dialog.move(10, 20);
        dialog.show();
        EXPECT_EQ(dialog.pos(), QPoint(10, 20));
    }
    EXPECT_EQ(capture.messages(), (QStringList{"ModelessDialog Show", "ModelessDialog Destroy"}));
}
