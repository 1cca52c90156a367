// The galvo device settings' frame as the user meets it beyond the keys: the
// control units and their link, help and Escape, the job checklist text, the
// ports tab's rows per kind, and the dialog over each real galvo driver.
#include "GalvoDeviceSettingsFixture.h"

#include "NextModalDialog.h"

#include "dialogs/ChecklistEditDialog.h"

#include "base/Core_Docs.h"
#include "laser/framework/ProtocolDescriptor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

using namespace Qt::StringLiterals;

class GalvoDeviceSettingsFrameTest : public GalvoDeviceSettingsFixture
{
protected:
    void chooseControlUnits(int mode)
    {
        auto* list = child<QComboBox>("cmbControlUnits");
        list->setCurrentIndex(list->findData(mode));
    }
};

TEST_F(GalvoDeviceSettingsFrameTest, ControlUnitsAndTheirLinkActAtOnceAndSurviveCancel)
{
    struct Case {
        const char* what;
        int control, defaults;
        bool linked; // the record's key before the dialog
        int chosen;  // -1: the list is left; the link box is clicked instead
        int controlAfter, defaultsAfter;
    };
    for (const Case& c : {
             Case{"in/min chosen with the link on", 1, 1, true, 3, 3, 3},
             Case{"in/min chosen with the link off", 1, 1, false, 3, 3, 1},
             Case{"link checked, control metric, default imperial", 1, 3, false, -1, 1, 1},
             Case{"link checked, both metric", 0, 1, false, -1, 0, 1},
         }) {
        SCOPED_TRACE(c.what);
        UserDevice& record = makeDevice(u"JCZFiber"_s);
        record.Settings.insert("LinkDesignAndControlUnits"_L1, c.linked);
        controlUnits().setMode(c.control);
        defaultUnits().setMode(c.defaults);
        open();
        ASSERT_EQ(child<QComboBox>("cmbControlUnits")->count(), 6);
        EXPECT_EQ(child<QCheckBox>("chkLinkUnits")->isChecked(), c.linked);
        if (c.chosen >= 0)
            chooseControlUnits(c.chosen);
        else
            child<QCheckBox>("chkLinkUnits")->click();
        press(QDialogButtonBox::Cancel);
        dialog.reset();
        EXPECT_EQ(controlUnits().mode, c.controlAfter);
        EXPECT_EQ(defaultUnits().mode, c.defaultsAfter);
        if (c.chosen < 0)
            EXPECT_EQ(record.Settings.value("LinkDesignAndControlUnits"_L1), QJsonValue(true));
        else
            EXPECT_EQ(record.Settings.value("ControlUnits"_L1).toInt(), c.chosen);
    }
}

TEST_F(GalvoDeviceSettingsFrameTest, F1OpensTheGalvoHelpTopicAndEscapeCancels)
{
    QTemporaryDir folder;
    const QString index = folder.filePath(u"docs.json"_s);
    QFile file(index);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"ConfigureGalvoSettings": "https://docs.test/ConfigureGalvoSettings"})");
    file.close();
    Core_Docs docs(u"https://docs.test/"_s, QString(), index);
    docs.loadIndex();
    QStringList opened;
    docs.setUrlOpener([&](const QUrl& url) {
        opened << url.path().mid(1);
        return true;
    });
    Core_Docs* previous = Core_Docs::installed();
    Core_Docs::install(&docs);

    UserDevice& record = makeDevice(u"EZCad 3"_s);
    open();
    child<QDoubleSpinBox>("sbOffsetX")->setValue(2.5);
    QTest::keyClick(dialog.get(), Qt::Key_F1);
    EXPECT_EQ(opened, QStringList{u"ConfigureGalvoSettings"_s});
    EXPECT_TRUE(dialog->isVisible()) << "help leaves the dialog open";
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(record.Settings.contains("FieldOffsetX"_L1)) << "Escape writes nothing";
    Core_Docs::install(previous);
}

TEST_F(GalvoDeviceSettingsFrameTest, EditChangesTheChecklistTextAtOnce)
{
    struct Case {
        const char* what;
        bool typed;
        QDialogButtonBox::StandardButton button;
        QString after;
    };
    for (const Case& c : {Case{"edited and accepted", true, QDialogButtonBox::Ok, u"Lid closed\nFume fan on"_s},
                          Case{"edited and cancelled", true, QDialogButtonBox::Cancel, u"Lid closed"_s},
                          Case{"accepted unchanged", false, QDialogButtonBox::Ok, u"Lid closed"_s}}) {
        SCOPED_TRACE(c.what);
        UserDevice& record = makeDevice(u"KQWFiber"_s);
        record.Checklist = u"Lid closed"_s;
        open();
        QString shownText;
        onNextModalDialog<ChecklistEditDialog>([&](ChecklistEditDialog& editor) {
            shownText = editor.textBox()->toPlainText();
            if (c.typed) {
                editor.textBox()->moveCursor(QTextCursor::End);
                QTest::keyClick(editor.textBox(), Qt::Key_Return);
                QTest::keyClicks(editor.textBox(), u"Fume fan on"_s);
            }
            editor.findChild<QDialogButtonBox*>(u"buttonBox"_s)->button(c.button)->click();
        });
        child<QPushButton>("pbEditChecklist")->click();
        EXPECT_EQ(shownText, u"Lid closed"_s);
        press(QDialogButtonBox::Cancel);
        dialog.reset();
        EXPECT_EQ(record.Checklist, c.after) << "the text stays after the settings' Cancel";
        EXPECT_FALSE(record.Settings.contains("Checklist"_L1)) << "its switch waits for OK";
    }
}

TEST_F(GalvoDeviceSettingsFrameTest, ThePortsTabShowsTheRowsOfTheKind)
{
    struct Case {
        const char* kind;
        bool secondLaser;
        bool kqwRows, secondLaserRow, secondLaserAnalog;
    };
    for (const Case& c : {Case{"JCZFiber", true, false, true, false}, Case{"EZCad 3", false, false, false, false},
                          Case{"KQWFiber", true, true, true, true}, Case{"KQWFiber", false, true, false, false}}) {
        SCOPED_TRACE(c.kind);
        makeDevice(QString::fromLatin1(c.kind));
        driver.answers.secondLaserPort = c.secondLaser;
        open();
        for (const char* name : {"cbEnableAnalogOut", "cbEnableDriveCurrentControls", "lblFocusLight",
                                 "cbFocusLightPort", "pbFocusLightHiLo"})
            EXPECT_EQ(shown(name), c.kqwRows) << name;
        for (const char* name : {"lblChooseLaser2", "cbChooseLaser2Port", "pbChooseLaser2HiLo"})
            EXPECT_EQ(shown(name), c.secondLaserRow) << name;
        EXPECT_EQ(shown("cbEnableAnalogOut_Laser2"), c.secondLaserAnalog);
        EXPECT_EQ(child<QComboBox>("cbReadyPort")->count(), 17) << "None and the sixteen lines";
        EXPECT_TRUE(child("groupBox_6")->isEnabled());
        EXPECT_TRUE(child("groupBox_4")->isEnabled());
        EXPECT_EQ(shown("grpZAxis"), std::string(c.kind) == "EZCad 3");
        dialog.reset();
    }
}

// Each real driver, no board attached: the dialog opens over it, shows its
// kind's tabs, and OK writes the record without touching the controller.
TEST_F(GalvoDeviceSettingsFrameTest, TheDialogOpensOverEachRealGalvoDriver)
{
    struct Case {
        const char* kind;
        int tabs;
    };
    for (const Case& c : {Case{"JCZFiber", 3}, Case{"EZCad 3", 4}, Case{"KQWFiber", 3}}) {
        SCOPED_TRACE(c.kind);
        const QString kind = QString::fromLatin1(c.kind);
        UserDevice& record = makeDevice(kind);
        std::unique_ptr<Protocol> real(createProtocol(kind));
        ASSERT_NE(real, nullptr);
        ASSERT_TRUE(real->IsGalvo());
        real->ApplySettings(&record);
        setCurrentProtocol(real.get());
        dialog = std::make_unique<DeviceSettingsDialog_Galvo>(designUnits(), controlUnits(), globalPreferences());
        dialog->device = &record;
        dialog->driver = real.get();
        dialog->show();
        EXPECT_EQ(dialog->windowTitle(), u"Device settings for Marker "_s + kind);
        EXPECT_EQ(child<QTabWidget>("twTabs")->count(), c.tabs);
        EXPECT_FALSE(real->IsConnected());
        accept();
        EXPECT_EQ(record.Settings.value("Default_JumpSpeed"_L1), QJsonValue(4000.0));
        EXPECT_NEAR(record.Width, 110.0f, 0.01f);
        setCurrentProtocol(nullptr);
    }
}
