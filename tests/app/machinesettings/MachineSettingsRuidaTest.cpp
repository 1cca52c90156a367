#include "app/machinesettings/MachineSettingsFixture.h"
#include "app/messages/MessageBoxDriver.h"
#include "CoreGui/laser/dsp/RuidaFixture.h"

#include "RecordingProgress.h"
#include "Screenshots.h"
#include "laser/dsp/DspValueEncoding.h"

#include <QPair>

// The settings editor on a Ruida driver talking to the fake controller over
// loopback datagrams: the tree it reads, the register writes one edit makes,
// the guarded vendor group and the backup's field identifiers.

namespace {

class RuidaMachineSettingsEditor : public MachineSettingsFixture
{
protected:
    void SetUp() override
    {
        MachineSettingsFixture::SetUp();
        ruida = std::make_unique<ConnectedRuida>(0x65000000);
        appStartupRecord().device = &record; // the device with the GUID the backups go under
        ruida->fake.setRegister(0x0030, 0x8000 | 0x0123);
    }

    void TearDown() override
    {
        editor.reset();
        appStartupRecord().device = nullptr;
        ruida.reset();
        MachineSettingsFixture::TearDown();
    }

    // The register writes the fake got since its record was last cleared.
    QList<QPair<quint16, qint32>> writes() const
    {
        QList<QPair<quint16, qint32>> out;
        for (const QByteArray& c : ruida->fake.commands()) {
            if (c.size() >= 14 && quint8(c[0]) == 0xDA && quint8(c[1]) == 0x01)
                out.append({quint16((quint8(c[2]) << 8) | quint8(c[3])), decodePacked32(c, 4)});
        }
        return out;
    }

    void edit(PropertyItem* item, const QVariant& value)
    {
        ASSERT_NE(item, nullptr);
        const QModelIndex cell = tree().model()->indexOf(item, PropertyModel::ValueColumn);
        tree().view()->scrollTo(cell);
        ASSERT_TRUE(tree().model()->setData(cell, value, Qt::EditRole));
    }

    std::unique_ptr<ConnectedRuida> ruida;
};

using Write = QPair<quint16, qint32>;

} // namespace

TEST_F(RuidaMachineSettingsEditor, ReadFillsTheTreeAndTheVendorGroupAsksFirst)
{
    openEditor(&ruida->driver);
    EXPECT_EQ(status(), "Controller settings read successfully");
    ASSERT_NE(row("Idle speed (mm/s)"), nullptr);
    EXPECT_DOUBLE_EQ(row("Idle speed (mm/s)")->value().toDouble(), 200.0);
    ASSERT_NE(row("Return Position"), nullptr);
    EXPECT_EQ(row("Return Position")->value().toInt(), 2); // "Origin", the third of three
    EXPECT_EQ(row("Z Axis docking position (mm)"), nullptr); // not on this model
    PropertyItem* vendor = row("Vendor Settings");
    ASSERT_NE(vendor, nullptr);
    EXPECT_FALSE(tree().isExpanded(vendor));
    {
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Y)});
        tree().view()->expand(tree().model()->indexOf(vendor));
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().title, "Safety warning");
    }
    EXPECT_TRUE(tree().isExpanded(vendor));
    EXPECT_TRUE(saveScreenshot(*editor, "machine-settings-ruida"));
}

TEST_F(RuidaMachineSettingsEditor, WriteSendsTheChangedRegistersAndBacksUpTheFieldIds)
{
    openEditor(&ruida->driver);
    ruida->fake.clearRecord();
    edit(row("X Axis Backlash (mm)"), -0.5);
    QTest::mouseClick(button("pbWrite"), Qt::LeftButton);
    EXPECT_EQ(status(), "Controller settings written successfully, reconnecting");
    EXPECT_EQ(writes(), (QList<Write>{{0x002B, -500}, {0x0207, 0}, {0x020B, 0}}));
    // The backup holds the values as read, fields by their identifiers.
    const QStringList files = backups();
    ASSERT_EQ(files.size(), 1);
    const QString backup = backupFolder() + "/" + files.first();
    EXPECT_EQ(jq(R"(.Settings[] | select(.ID == "0x2260001") | .Value)", backup), "false");
    EXPECT_EQ(jq(R"(.Settings[] | select(.ID == "0x300008") | .Value)", backup), "true");
    EXPECT_EQ(jq(R"(.Settings[] | select(.ID == "0x2b") | .Value)", backup), "0");

    // One field of the Y axis register: the register goes out once, its other bits as read.
    {
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Y)});
        PropertyItem* yAxis = row("Y Axis Settings");
        ASSERT_NE(yAxis, nullptr);
        PropertyItem* homing = nullptr;
        for (const auto& child : yAxis->children()) {
            if (child->name() == "Enable Homing")
                homing = child.get();
        }
        edit(homing, false);
    }
    ruida->fake.clearRecord();
    QTest::mouseClick(button("pbWrite"), Qt::LeftButton);
    EXPECT_EQ(writes(), (QList<Write>{{0x0030, 0x0123}, {0x0207, 0}, {0x020B, 0}}));
}

TEST_F(RuidaMachineSettingsEditor, AValueTheControllerCannotHoldIsNamedAndNothingIsWritten)
{
    openEditor(&ruida->driver);
    ruida->fake.clearRecord();
    edit(row("Pulses per rotation"), 3000000.0);
    QTest::mouseClick(button("pbWrite"), Qt::LeftButton);
    EXPECT_TRUE(status().startsWith("Controller settings failed to write")) << status().toStdString();
    EXPECT_TRUE(status().contains("\"Pulses per rotation\"")) << status().toStdString();
    EXPECT_TRUE(writes().isEmpty());
}

TEST_F(RuidaMachineSettingsEditor, AReadThatBreaksOffKeepsTheTreeAsItWas)
{
    openEditor(&ruida->driver);
    edit(row("Idle speed (mm/s)"), 250.0);
    // The read before asked the probe's registers, then the table's 78.
    const int beforeTable = int(ruida->fake.registerReads().size()) - 78;
    ruida->fake.clearRecord();
    ruida->fake.answerRegisterReads(beforeTable + 9); // the tenth register goes unanswered
    RecordingProgressFactory progress;
    QTest::mouseClick(button("pbRead"), Qt::LeftButton);
    EXPECT_EQ(status(), "Communication with controller failed");
    ASSERT_NE(row("Idle speed (mm/s)"), nullptr);
    EXPECT_DOUBLE_EQ(row("Idle speed (mm/s)")->value().toDouble(), 250.0);
    EXPECT_TRUE(button("pbSave")->isEnabled());
    ASSERT_EQ(progress.logs.size(), 1);
    EXPECT_FALSE(progress.logs[0]->open);
    // The edit is still there to be written.
    ruida->fake.answerRegisterReads(-1);
    ruida->fake.clearRecord();
    QTest::mouseClick(button("pbWrite"), Qt::LeftButton);
    EXPECT_EQ(writes(), (QList<Write>{{0x0005, 250000}, {0x0207, 0}, {0x020B, 0}}));
}
