#include "app/devices/DeviceListFixture.h"

#include "devices/DeviceDisplay.h"
#include "devices/InitialDeviceDialog.h"
#include "devices/QDeviceComboBox.h"

#include "laser/framework/ProtocolDescriptor.h"

#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

// The laser panel's device selector and the start-up question.

using DeviceSelector = DeviceListFixture;

namespace {
QList<int> itemData(const QComboBox& box)
{
    QList<int> data;
    for (int i = 0; i < box.count(); ++i)
        data << box.itemData(i).toInt();
    return data;
}
// A picture of one colour as a record stores it: Base64 PNG text.
QString base64Picture(const QColor& colour)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

QColor centreColour(const QIcon& icon)
{
    const QImage image = icon.pixmap(32, 32).toImage();
    return image.isNull() ? QColor() : image.pixelColor(16, 16);
}
} // namespace

TEST_F(DeviceSelector, EveryKindShowsItsOwnLogo)
{
    QSet<QString> paths;
    QSet<size_t> pictures;
    for (const ProtocolDescriptor* kind = firstProtocolDescriptor(); kind; kind = kind->nextDescriptor()) {
        if (kind->logo.isEmpty())
            continue; // a kind another test registered
        const QImage logo = QImage(kind->logo).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(logo.isNull()) << kind->name.toStdString() << " " << kind->logo.toStdString();
        EXPECT_GE(std::min(logo.width(), logo.height()), 128) << kind->name.toStdString();
        paths.insert(kind->logo);
        pictures.insert(qHashBits(logo.constBits(), size_t(logo.sizeInBytes())));
    }
    EXPECT_GT(paths.size(), 15);
    // Kinds share a logo only by naming the same one (the GRBL family, the Vexlar machines).
    EXPECT_EQ(pictures.size(), size_t(paths.size()));
    EXPECT_FALSE(QImage(QStringLiteral(":/res/icons/labs_outlined_128.png")).isNull()) << "the experimental badge";
}

// The record's own picture comes first, then its vendor profile's, then the kind's logo;
// a picture that does not decode falls through to the next.
TEST_F(DeviceSelector, ARecordShowsItsOwnThenItsVendorsPictureBeforeTheKindsLogo)
{
    const ProtocolDescriptor* grbl = findProtocolDescriptor(QStringLiteral("GRBL"));
    ASSERT_NE(grbl, nullptr);
    const QColor logoCentre = centreColour(QIcon(grbl->logo));
    struct Case {
        const char* name;
        QJsonValue own;
        QJsonValue vendorPicture;
        QColor shown;
    };
    const Case cases[] = {
        {"own picture", base64Picture(Qt::red), base64Picture(Qt::green), QColor(Qt::red)},
        {"vendor picture", QJsonValue(), base64Picture(Qt::green), QColor(Qt::green)},
        {"own picture that is no PNG", QStringLiteral("bm90IGEgcGljdHVyZQ=="), base64Picture(Qt::green),
         QColor(Qt::green)},
        {"vendor picture that is no PNG", QJsonValue(), QStringLiteral("bm90IGEgcGljdHVyZQ=="), logoCentre},
        {"neither", QJsonValue(), QJsonValue(), logoCentre},
    };
    for (const Case& c : cases) {
        UserDevice device;
        device.Name = QStringLiteral("GRBL");
        if (!c.own.isUndefined() && !c.own.isNull())
            device.Settings.insert(QStringLiteral("DeviceIcon"), c.own);
        if (!c.vendorPicture.isUndefined() && !c.vendorPicture.isNull())
            device.Settings.insert(QStringLiteral("VendorInfo"),
                                   QJsonObject{{QStringLiteral("device_png"), c.vendorPicture}});
        EXPECT_EQ(centreColour(deviceEntryIcon(device, grbl)), c.shown) << c.name;
    }
}

TEST_F(DeviceSelector, UnknownKindsAreHiddenAndEntriesLeadBackToTheirRecord)
{
    addDevice("GRBL", "Shop GRBL");
    addDevice("FutureKind", "From a newer version");
    addDevice("Marlin", "Printer");
    prefs->DefaultDevice = 2;
    QDeviceComboBox box;
    fillDeviceSelector(&box, prefs.get(), nullptr);
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(itemData(box), (QList<int>{0, 2}));
    EXPECT_EQ(box.itemText(1), QStringLiteral("Printer"));
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_TRUE(box.toolTip().isEmpty());
    EXPECT_FALSE(box.itemIcon(0).isNull()) << "the kind's logo";
    const int side = box.fontMetrics().lineSpacing();
    EXPECT_EQ(box.iconSize(), QSize(side, side));
}

// Which entry becomes current: the imported record, then the current
// device, then the default one, else the last entry.
TEST_F(DeviceSelector, CurrentEntryByPreference)
{
    UserDevice* first = addDevice("GRBL", "One");
    UserDevice* second = addDevice("GRBL", "Two");
    UserDevice* third = addDevice("Marlin", "Three");
    first->GUID = QStringLiteral("{one}");
    second->GUID = QStringLiteral("{two}");
    struct Case {
        const char* name;
        int defaultDevice;
        const char* lastUsed;
        UserDevice* current;
        UserDevice* imported;
        int expected;
    };
    const Case cases[] = {
        {"default only", 1, "", nullptr, nullptr, 1},
        {"current beats default", 1, "", third, nullptr, 2},
        {"imported beats current", 1, "", third, first, 0},
        {"default out of range falls back to the last", 7, "", nullptr, nullptr, 2},
        {"no default (-1) falls back to the last", -1, "", nullptr, nullptr, 2},
        {"no default: the machine last chosen", -1, "{one}", nullptr, nullptr, 0},
        {"a default beats the machine last chosen", 1, "{one}", nullptr, nullptr, 1},
        {"a machine last chosen that is gone: the last", -1, "{gone}", nullptr, nullptr, 2},
    };
    for (const Case& c : cases) {
        prefs->DefaultDevice = c.defaultDevice;
        prefs->LastDevice = QString::fromLatin1(c.lastUsed);
        QDeviceComboBox box;
        fillDeviceSelector(&box, prefs.get(), c.current, c.imported);
        EXPECT_EQ(box.currentIndex(), c.expected) << c.name;
    }
}

TEST_F(DeviceSelector, EmptyListLeavesNoEntryAndSaysWhatToDo)
{
    addDevice("FutureKind", "Only an unknown kind");
    QDeviceComboBox box;
    box.addItem(QStringLiteral("stale"));
    fillDeviceSelector(&box, prefs.get(), nullptr);
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.toolTip(), QStringLiteral("No active devices - click the Devices button to configure"));
}

TEST_F(DeviceSelector, Screenshot)
{
    addDevice("GRBL", "Shop GRBL");
    addDevice("Marlin", "Printer");
    QDeviceComboBox box;
    box.setMinimumSize(220, 0);
    fillDeviceSelector(&box, prefs.get(), nullptr);
    box.show();
    EXPECT_TRUE(saveScreenshot(box, QStringLiteral("DeviceSelector")));
}

// The start-up question returns the user's choice; Escape goes back.
TEST(InitialDeviceDialog, ReturnsTheChoiceOfEachButtonAndGoBackOnEscape)
{
    struct Case {
        const char* button; // null: Escape
        int result;
    };
    const Case cases[] = {{"pbGoBack", 0}, {"pbNoDevice", 1}, {"pbQuit", 2}, {nullptr, 0}};
    for (const Case& c : cases) {
        InitialDeviceDialog dialog;
        QTimer::singleShot(0, &dialog, [&] {
            if (c.button)
                QTest::mouseClick(dialog.findChild<QPushButton*>(c.button), Qt::LeftButton);
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        EXPECT_EQ(dialog.exec(), c.result) << (c.button ? c.button : "Escape");
    }
}

TEST(InitialDeviceDialog, NamesTheProgram)
{
    InitialDeviceDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Device Setup Required"));
    EXPECT_EQ(dialog.findChild<QPushButton*>("pbQuit")->text(), QStringLiteral("Quit Corvane"));
    const QString message = dialog.findChild<QLabel*>("lblMsg")->text();
    EXPECT_TRUE(message.contains(QStringLiteral("Corvane requires that you set up"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("%1")));
    dialog.show();
    EXPECT_TRUE(saveScreenshot(dialog, QStringLiteral("InitialDeviceDialog")));
}
