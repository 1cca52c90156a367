// The USB finding wizard's result page over a scripted scan: what each found
// machine's row reads, and which record an accepted wizard hands back.
#include "discovery/DeviceDiscoveryWizard.h"

#include "Screenshots.h"
#include "TestPaths.h"

#include "laser/transport/Connection.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTextDocument>
#include <QTest>
#include <QTreeWidget>

namespace {

DiscoveredDevice found(const char* name, float width, float height, ConnectionKind kind)
{
    DiscoveredDevice device;
    device.description = QString::fromLatin1(name);
    device.workWidth = width;
    device.workHeight = height;
    device.connectionKind = connectionKindNumber(kind);
    return device;
}

QTreeWidget* resultsOf(DeviceDiscoveryWizard& wizard)
{
    return wizard.findChild<QTreeWidget*>(QStringLiteral("tvDevices"));
}

} // namespace

TEST(DeviceDiscoveryWizardPage, EachFoundMachineReadsAsItsNameSizePortAndType)
{
    DiscoveredDevice grbl = found("Shop GRBL", 400.0f, 300.0f, ConnectionKind::Serial);
    grbl.portName = QStringLiteral("/dev/pts/7");
    DiscoveredDevice galvo = found("Fiber card", 110.0f, 110.0f, ConnectionKind::LibUSB);
    galvo.baudRate = 0;
    galvo.isGalvo = true;
    DiscoveredDevice dsp = found("Ruida", 600.0f, 400.0f, ConnectionKind::CDM);
    dsp.baudRate = 0;
    dsp.isDsp = true;
    DiscoveredDevice odd = found("Odd board", 200.0f, 100.0f, ConnectionKind::Serial);
    odd.baudRate = 0;
    odd.supported = false;
    DiscoveredDevice cut = found("Narrow", 299.9f, 199.99f, ConnectionKind::Serial);
    cut.baudRate = 0;

    const struct {
        DiscoveredDevice device;
        const char* info;
        const char* type;
        const char* connection;
    } rows[] = {
        {grbl, "Shop GRBL (400mm x 300mm) at /dev/pts/7 115200 baud", "(GCode)", "Serial/USB"},
        {galvo, "Fiber card (110mm x 110mm)", "(Galvo)", "USB"},
        {dsp, "Ruida (600mm x 400mm)", "(DSP)", "Packet/USB"},
        {odd, "Odd board (200mm x 100mm)", "(Not Supported)", "Serial/USB"},
        {cut, "Narrow (299mm x 199mm)", "(GCode)", "Serial/USB"}, // cut, not rounded
    };
    DeviceDiscoveryWizard wizard(nullptr, [&](DiscoveredDeviceList& list) {
        for (const auto& row : rows)
            list.append(row.device);
    });
    wizard.show();
    wizard.next();
    QTreeWidget* tree = resultsOf(wizard);
    ASSERT_EQ(tree->topLevelItemCount(), int(std::size(rows)));
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        SCOPED_TRACE(rows[i].info);
        EXPECT_EQ(tree->topLevelItem(i)->text(0), QString::fromLatin1(rows[i].info));
        EXPECT_EQ(tree->topLevelItem(i)->text(1), QString::fromLatin1(rows[i].type));
        EXPECT_EQ(tree->topLevelItem(i)->text(2), QString::fromLatin1(rows[i].connection));
    }
    const QTreeWidgetItem* header = tree->headerItem();
    EXPECT_EQ(header->text(0), "Device info");
    EXPECT_EQ(header->text(1), "Type");
    EXPECT_EQ(header->text(2), "Connection");
    EXPECT_EQ(tree->columnWidth(0), 300);
    EXPECT_EQ(tree->columnWidth(1), 60);
    EXPECT_GE(tree->columnWidth(2), 90) << "the last column stretches to the rest";
    EXPECT_FALSE(wizard.pixmap(QWizard::BackgroundPixmap).isNull());
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0)) << "the first row is chosen after the scan";
    saveScreenshot(wizard, QStringLiteral("device-discovery-result-kinds"));
}

// Nothing found: the page says so and what to check, with the udev rule for
// every galvo board the drivers know, to be copied from the page.
TEST(DeviceDiscoveryWizardPage, NothingFoundSaysWhatToCheckAndLeavesAddDeviceDisabled)
{
    DeviceDiscoveryWizard wizard(nullptr, [](DiscoveredDeviceList&) {});
    wizard.show();
    wizard.next();
    QTest::qWait(20);
    EXPECT_EQ(resultsOf(wizard)->topLevelItemCount(), 0);
    EXPECT_FALSE(resultsOf(wizard)->isVisible()) << "the empty list gives its place to the help";
    QAbstractButton* finish = wizard.button(QWizard::FinishButton);
    EXPECT_EQ(finish->text(), "Add Device");
    EXPECT_FALSE(finish->isEnabled());
    EXPECT_FALSE(wizard.validateCurrentPage());
    auto* status = wizard.findChild<QLabel*>(QStringLiteral("lblStatus"));
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(status->isVisible());
    QTextDocument shown;
    shown.setHtml(status->text());
    const QString text = shown.toPlainText();
    for (const char* part : {"No devices found", "USB cable", "/dev/ttyUSB*", "dialout", "lsusb",
                             "resources/udev/70-corvane-galvo.rules", "/etc/udev/rules.d/",
                             "udevadm control --reload-rules && udevadm trigger", "usermod -aG plugdev"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part << "\n" << text.toStdString();
    // The USB ids by which the drivers know the JCZ, EZCad 3 and Kqw boards.
    for (const char* id : {"9588:9899", "9588:9980", "9588:9979", "04b4:1004", "7580:0101"})
        EXPECT_TRUE(text.contains(QLatin1String(id))) << id;
    // The rule the README gives, each line of the file the program ships.
    QFile rules(testpaths::testData(QStringLiteral("../../resources/udev/70-corvane-galvo.rules")));
    ASSERT_TRUE(rules.open(QIODevice::ReadOnly));
    int ruleLines = 0;
    for (const QByteArray& line : rules.readAll().split('\n'))
        if (!line.trimmed().isEmpty() && !line.startsWith('#')) {
            ++ruleLines;
            EXPECT_TRUE(text.contains(QString::fromUtf8(line.trimmed()))) << line.toStdString();
        }
    EXPECT_GE(ruleLines, 3);
    EXPECT_TRUE(status->textInteractionFlags().testFlag(Qt::TextSelectableByMouse)) << "the rule is copied from here";
    EXPECT_GE(status->height(), status->heightForWidth(status->width())) << "the whole help shows";
    EXPECT_LE(wizard.frameGeometry().height(), 720) << "on a small screen too";
    EXPECT_TRUE(saveScreenshot(wizard, QStringLiteral("device-discovery-nothing-found")));
}

TEST(DeviceDiscoveryWizardPage, AddDeviceHandsBackTheChosenRowsRecord)
{
    DiscoveredDevice first = found("First", 400.0f, 300.0f, ConnectionKind::Serial);
    DiscoveredDevice second = found("Second", 500.0f, 250.0f, ConnectionKind::TCP);
    second.portName = QStringLiteral("127.0.0.1");
    second.maxPowerValue = 1000;
    DeviceDiscoveryWizard wizard(nullptr, [&](DiscoveredDeviceList& list) { list = {first, second}; });
    wizard.show();
    wizard.next();
    QTreeWidget* tree = resultsOf(wizard);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(1)).center());
    ASSERT_EQ(tree->currentItem(), tree->topLevelItem(1));
    QTest::mouseClick(wizard.button(QWizard::FinishButton), Qt::LeftButton);
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(wizard.selectedDevice.description, "Second");
    EXPECT_EQ(wizard.selectedDevice.portName, "127.0.0.1");
    EXPECT_EQ(wizard.selectedDevice.maxPowerValue, 1000);
}
