#include "devicesettings/ProtocolSettingsUI.h"

#include "device/UserDevice.h"
#include "laser/framework/Protocol_Dummy.h"
#include "widgets/QNumEntry.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QJsonObject>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace {
using Item = ProtocolSettingItem;

Item item(int kind, const char* key, const char* title)
{
    Item i;
    i.kind = kind;
    i.key = QString::fromLatin1(key);
    i.title = QString::fromLatin1(title);
    return i;
}

// A driver with a settings page of every kind of item.
class SettingsDriver : public Protocol_Dummy
{
public:
    QList<ProtocolSettingItem> GetSettingsItems() override
    {
        Item orphan = item(Item::CheckBox, "Orphan", "In a later group");
        orphan.parentKey = QStringLiteral("Later");
        Item mismatched = item(Item::ComboBox, "Mode", "Mode");
        mismatched.optionLabels = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        mismatched.optionValues = {1, 2};
        Item speed = item(Item::ComboBox, "Speed", "Speed");
        speed.valueType = Item::IntValue;
        speed.optionLabels = {QStringLiteral("Slow"), QStringLiteral("Fast")};
        speed.optionValues = {1, 2};
        speed.enabledBy = {QStringLiteral("UseA")};
        Item keep = item(Item::ComboBox, "Keep", "Keep");
        keep.valueType = Item::TextValue;
        keep.optionLabels = {QStringLiteral("a"), QStringLiteral("b")};
        keep.optionValues = {QStringLiteral("a"), QStringLiteral("b")};
        Item port = item(Item::TextLine, "Port", "Port");
        port.allowedChars = QStringLiteral("0123456789");
        port.enabledBy = {QStringLiteral("UseA"), QStringLiteral("UseB")};
        port.parentKey = QStringLiteral("Group");
        Item direction = item(Item::RadioGroup, "Dir", "Direction");
        direction.valueType = Item::TextValue;
        direction.optionLabels = {QStringLiteral("Left"), QStringLiteral("Right")};
        direction.optionValues = {QStringLiteral("l"), QStringLiteral("r")};
        Item offset = item(Item::Number, "Offset", "Offset");
        offset.minimum = 1.0f;
        offset.maximum = 50.0f;
        offset.enabledBy = {QStringLiteral("UseB")};
        Item onAnotherPage = item(Item::CheckBox, "Page2", "Elsewhere");
        onAnotherPage.section = 2;
        return {orphan,
                item(Item::Group, "Group", "Options"),
                item(Item::CheckBox, "UseA", "Use A"),
                item(Item::CheckBox, "UseB", "Use B"),
                mismatched,
                speed,
                keep,
                port,
                direction,
                offset,
                onAnotherPage,
                item(Item::Group, "Later", "Later")};
    }
};

class ProtocolSettingsUITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device.Settings = QJsonObject{{QStringLiteral("UseA"), true},
                                      {QStringLiteral("UseB"), false},
                                      {QStringLiteral("Speed"), 7},
                                      {QStringLiteral("Keep"), QStringLiteral("zz")},
                                      {QStringLiteral("Dir"), QStringLiteral("r")},
                                      {QStringLiteral("Port"), QStringLiteral("12")}};
        page = std::make_unique<ProtocolSettings::ProtocolSettingsUI>(&driver, &device);
        auto* layout = new QVBoxLayout(&host);
        // As the custom G-code panel builds its page.
        for (const ProtocolSettingItem& i : page->items()) {
            if (i.section != 255 && i.section != 1)
                continue;
            QWidget* row = page->createItemWidget(i, &host);
            if (row)
                layout->addWidget(row);
        }
        page->updateAllDependents();
        host.show();
    }

    template <class Control> Control* control(const char* key)
    {
        return qobject_cast<Control*>(page->controlOf(QString::fromLatin1(key)));
    }

    void click(const char* key)
    {
        auto* box = control<QCheckBox>(key);
        ASSERT_TRUE(box);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 8, box->height() / 2));
    }

    SettingsDriver driver;
    UserDevice device;
    QWidget host;
    std::unique_ptr<ProtocolSettings::ProtocolSettingsUI> page;
};

TEST_F(ProtocolSettingsUITest, ShowsWhatCanBeShownAndValuesNotAmongTheOptionsAsNoEntry)
{
    EXPECT_FALSE(page->controlOf(QStringLiteral("Mode"))) << "three labels, two values";
    EXPECT_FALSE(page->controlOf(QStringLiteral("Orphan"))) << "its group comes later";
    EXPECT_FALSE(page->controlOf(QStringLiteral("Page2")));
    EXPECT_TRUE(control<QCheckBox>("UseA")->isChecked());
    ASSERT_TRUE(control<QComboBox>("Speed"));
    EXPECT_EQ(control<QComboBox>("Speed")->count(), 2);
    EXPECT_EQ(control<QComboBox>("Speed")->currentIndex(), -1) << "7 is no option";
    EXPECT_TRUE(control<QComboBox>("Speed")->currentText().isEmpty());
    EXPECT_EQ(control<QLineEdit>("Port")->text(), QStringLiteral("12"));
    EXPECT_TRUE(page->controlOf(QStringLiteral("Group"))->isAncestorOf(control<QLineEdit>("Port")));
    const QList<QRadioButton*> radios = page->controlOf(QStringLiteral("Dir"))->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 2);
    EXPECT_TRUE(radios[1]->isChecked());
    ASSERT_TRUE(control<QNumEntry>("Offset"));
    EXPECT_EQ(control<QNumEntry>("Offset")->currentValue(), 1.0f) << "a missing key starts at the minimum";
    EXPECT_EQ(control<QNumEntry>("Offset")->suffixText(), QStringLiteral("mm"));
}

TEST_F(ProtocolSettingsUITest, CheckBoxesEnableWhatNeedsAllOfThem)
{
    const auto enabled = [this](const char* key) { return page->controlOf(QString::fromLatin1(key))->isEnabled(); };
    EXPECT_TRUE(enabled("Speed"));
    EXPECT_FALSE(enabled("Port")) << "Use B is unchecked";
    EXPECT_FALSE(enabled("Offset"));
    EXPECT_TRUE(enabled("Dir"));

    QSignalSpy changed(page.get(), &ProtocolSettings::ProtocolSettingsUI::SettingChanged);
    click("UseB");
    EXPECT_TRUE(control<QCheckBox>("UseB")->isChecked());
    EXPECT_TRUE(enabled("Offset"));
    EXPECT_TRUE(enabled("Port"));
    EXPECT_TRUE(enabled("Speed"));

    click("UseA");
    EXPECT_FALSE(enabled("Speed"));
    EXPECT_FALSE(enabled("Port"));
    EXPECT_TRUE(enabled("Offset")) << "only its own box counts";
    EXPECT_TRUE(enabled("Dir"));
    EXPECT_TRUE(enabled("Keep"));

    click("UseB");
    click("UseA");
    EXPECT_FALSE(enabled("Port")) << "checking one of two boxes is not enough";
    EXPECT_FALSE(enabled("Offset"));
    ASSERT_EQ(changed.size(), 4);
    EXPECT_EQ(changed[1][0].toString(), QStringLiteral("UseA"));
}

TEST_F(ProtocolSettingsUITest, TypedAndPickedValuesAreSavedTyped)
{
    click("UseB");
    auto* port = control<QLineEdit>("Port");
    port->setFocus();
    port->end(false);
    QTest::keyClicks(port, QStringLiteral("a3"));
    EXPECT_EQ(port->text(), QStringLiteral("123")) << "the letter is stripped at once";

    auto* speed = control<QComboBox>("Speed");
    speed->setFocus();
    QTest::keyClick(speed, Qt::Key_Down);
    QTest::keyClick(speed, Qt::Key_Down);
    EXPECT_EQ(speed->currentText(), QStringLiteral("Fast"));

    const QList<QRadioButton*> radios = page->controlOf(QStringLiteral("Dir"))->findChildren<QRadioButton*>();
    QTest::mouseClick(radios[0], Qt::LeftButton, {}, QPoint(radios[0]->width() - 8, radios[0]->height() / 2));
    EXPECT_TRUE(radios[0]->isChecked());

    auto* offset = control<QNumEntry>("Offset");
    offset->setFocus();
    offset->selectAll();
    QTest::keyClicks(offset, QStringLiteral("12.5"));

    EXPECT_EQ(device.Settings.value(QStringLiteral("Port")), QJsonValue(QStringLiteral("12")))
        << "nothing is written before saving";
    page->saveValues();
    const QJsonObject& saved = device.Settings;
    EXPECT_EQ(saved.value(QStringLiteral("Port")), QJsonValue(QStringLiteral("123")));
    EXPECT_EQ(saved.value(QStringLiteral("Speed")), QJsonValue(2));
    EXPECT_EQ(saved.value(QStringLiteral("Keep")), QJsonValue(QStringLiteral("zz"))) << "no entry picked: kept";
    EXPECT_EQ(saved.value(QStringLiteral("Dir")), QJsonValue(QStringLiteral("l")));
    EXPECT_EQ(saved.value(QStringLiteral("UseA")), QJsonValue(true));
    EXPECT_EQ(saved.value(QStringLiteral("UseB")), QJsonValue(true));
    EXPECT_EQ(saved.value(QStringLiteral("Offset")), QJsonValue(12.5));
    EXPECT_FALSE(saved.contains(QStringLiteral("Mode")));
    EXPECT_FALSE(saved.contains(QStringLiteral("Page2")));
}
} // namespace
