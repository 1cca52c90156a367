#include "app/devices/DeviceListFixture.h"
#include "app/messages/MessageBoxDriver.h"

#include "devices/DevicesDialog.h"
#include "dialogs/NewDeviceWizard.h"
#include "widgets/FileDialog.h"

#include "Screenshots.h"
#include "VirtualDisplay.h"
#include "TestFiles.h"

#include "base/Core_Docs.h"
#include "base/LaserEvent.h"
#include "laser/framework/ProtocolDescriptor.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QImage>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QtEndian>

// The device list dialog on the offscreen platform, driven as a user would,
// with the effect checked on the preferences it commits into.

namespace {
// Answers the next text input dialog with the text (from inside its loop).
void answerTextInput(const QString& text)
{
    auto* poll = new QTimer;
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, [poll, text] {
        auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!input || !input->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        input->setTextValue(text);
        input->accept();
    });
    poll->start();
}
} // namespace

class DevicesDialogTest : public DeviceListFixture
{
protected:
    void SetUp() override
    {
        DeviceListFixture::SetUp();
        // What the dialog announces, as the codes of the events it replaced.
        QObject::connect(&machine, &MachineSession::deviceChanged, [this] { announced << LE_SettingsChanged; });
        QObject::connect(&machine, &MachineSession::deviceProfilesChanged,
                         [this] { announced << LE_DeviceProfilesChanged; });
    }
    void TearDown() override
    {
        setFileDialogRunner({});
        dialog.reset();
        DeviceListFixture::TearDown();
    }

    void open(DeviceWizardFactory factory)
    {
        dialog = std::make_unique<DevicesDialog>(machine, *prefs, nullptr, std::move(factory));
        dialog->show();
    }
    void open() { open(scriptedWizards()); }

    template <class T = QPushButton>
    T* child(const char* name)
    {
        T* widget = dialog->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QListWidget* list() { return child<QListWidget>("lvDevices"); }
    QStringList entries()
    {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i)
            texts << list()->item(i)->text();
        return texts;
    }
    void select(int row) { list()->setCurrentRow(row); }
    void clickOk() { child<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok)->click(); }

    // The files the next file choosers return, in order.
    void chooseFiles(QStringList files)
    {
        setFileDialogRunner([files](const FileDialogRequest&) mutable -> std::optional<FileDialogAnswer> {
            if (files.isEmpty())
                return std::nullopt;
            FileDialogAnswer answer;
            answer.files = {files.takeFirst()};
            answer.filterIndex = 0;
            return answer;
        });
    }

    QVector<int> announced;
    std::unique_ptr<DevicesDialog> dialog;
};

TEST_F(DevicesDialogTest, EntriesShowNameKindAndCategoryAndHideUnknownKinds)
{
    addDevice("GRBL", "My Laser");
    addDevice("FutureKind", "From a newer version");
    UserDevice* custom = addDevice("Custom GCode", "Router", 3);
    custom->Settings.insert("GCodeFlavor", "grbl");
    custom->Info = "192.168.1.20";
    prefs->DefaultDevice = 0;
    open();
    EXPECT_EQ(entries(), (QStringList{"*My Laser\nGRBL | GCode", "Router\nGRBL | GCode"}));
    EXPECT_EQ(dialog->devices().size(), 3u) << "the unknown kind stays in the working list";
    EXPECT_FALSE(child("pbEdit")->isEnabled());
    EXPECT_FALSE(child("pbImportPrefs")->isVisible()) << "usable devices exist";

    select(1);
    EXPECT_TRUE(child("pbEdit")->isEnabled());
    EXPECT_TRUE(child("pbRemove")->isEnabled());
    EXPECT_EQ(child<QLabel>("lblSummary")->text(), QStringLiteral("Custom GCode - Ethernet or Wifi/TCP : 192.168.1.20"));
    EXPECT_EQ(child<QLabel>("lblSummary2")->text(),
              QStringLiteral("400mm x 300mm, origin at front left, home on startup"));
    EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("DevicesDialog")));
}

// The first line names the machine and how it is reached; the second gives
// its area and where its origin is: a corner of the bed, or of the marking
// field for a galvo marker (the Kqw kind's library finds its card over USB).
TEST_F(DevicesDialogTest, TheSummaryGivesTheConnectionTheAreaAndItsOrigin)
{
    struct Case {
        const char* kind;
        int connection;
        bool mirrorX, mirrorY;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"GRBL", 0, false, false, "GRBL - Serial/USB", "400mm x 300mm, origin at front left, home on startup"},
        {"GRBL", 0, true, true, "GRBL - Serial/USB", "400mm x 300mm, origin at rear right, home on startup"},
        {"JCZFiber", 6, false, false, "JCZFiber - USB", "400mm x 300mm marking field, origin at its front left corner"},
        {"EZCad 3", 6, false, false, "EZCad 3 - USB", "400mm x 300mm marking field, origin at its front left corner"},
        {"KQWFiber", 11, false, false, "KQWFiber - USB, through the galvo controller library",
         "400mm x 300mm marking field, origin at its front left corner"},
    };
    for (const Case& c : cases) {
        UserDevice* device = addDevice(c.kind, QStringLiteral("Machine %1").arg(prefs->DeviceList.size()), c.connection);
        device->MirrorX = c.mirrorX;
        device->MirrorY = c.mirrorY;
    }
    open();
    ASSERT_EQ(list()->count(), int(std::size(cases)));
    for (int row = 0; row < list()->count(); ++row) {
        SCOPED_TRACE(cases[row].kind);
        select(row);
        EXPECT_EQ(child<QLabel>("lblSummary")->text().toStdString(), cases[row].first);
        EXPECT_EQ(child<QLabel>("lblSummary2")->text().toStdString(), cases[row].second);
    }
}

// Each machine in the list shows its kind's logo, our own drawing of the
// kind: a different picture for every kind that has one of its own.
TEST_F(DevicesDialogTest, EveryMachineShowsItsKindsLogo)
{
    const QStringList kinds{"GRBL",       "Ruida",     "Marlin",      "LinuxCNC", "Vexlar Pro",
                            "xTool",      "TopWisdom", "Trocen-AWC",  "Cubiio 2", "Smoothieware",
                            "Gerbil-STM", "ZhiYuan",   "FabKit",      "CanCam"};
    for (const QString& kind : kinds)
        addDevice(kind, kind + QStringLiteral(" machine"));
    open();
    dialog->resize(520, 760);
    ASSERT_EQ(list()->count(), kinds.size()) << entries().join(", ").toStdString();
    QSet<size_t> pictures;
    for (int row = 0; row < list()->count(); ++row) {
        const QString kind = kinds.at(row);
        SCOPED_TRACE(kind.toStdString());
        const ProtocolDescriptor* descriptor = findProtocolDescriptor(kind);
        ASSERT_NE(descriptor, nullptr);
        const QImage shown = list()->item(row)->icon().pixmap(32, 32).toImage();
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown, QIcon(descriptor->logo).pixmap(32, 32).toImage());
        pictures.insert(qHashBits(shown.constBits(), size_t(shown.sizeInBytes())));
    }
    EXPECT_EQ(pictures.size(), size_t(kinds.size())) << "no two kinds look alike";
    EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("DevicesDialog-kind-logos")));
}

// The same list on a real X server, as the program shows it there.
TEST(DevicesDialogUnderXvfb, ShowsTheKindLogos)
{
    expectPassesOnVirtualDisplay(QStringLiteral("DevicesDialogTest.EveryMachineShowsItsKindsLogo"), 1);
}

TEST_F(DevicesDialogTest, CommandsWithoutTheirDialogStayDisabled)
{
    addDevice("GRBL", "My Laser");
    open(DeviceWizardFactory());
    select(0);
    for (const char* name : {"pbAuto", "pbBridge", "pbAddNew", "pbEdit"})
        EXPECT_FALSE(child(name)->isEnabled()) << name;
    EXPECT_FALSE(dialog->duplicateAction()->isEnabled());
    EXPECT_TRUE(child("pbMakeDefault")->isEnabled());
    EXPECT_TRUE(child("pbExport")->isEnabled()) << "the export needs no wizard";
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(0)).center());
    EXPECT_EQ(dialog->devices().size(), 1u);
}

TEST_F(DevicesDialogTest, CreateManuallyAddsTheWizardsDeviceWithItsKindDefaults)
{
    addDevice("Marlin", "Printer");
    wizard.build = [](const UserDevice&) {
        UserDevice device;
        device.Name = "GRBL";
        device.DisplayName = "New Laser";
        device.ConnectionKind = 0;
        return device;
    };
    open();
    QTest::mouseClick(child("pbAddNew"), Qt::LeftButton);
    EXPECT_EQ(wizard.runs, 1);
    EXPECT_TRUE(wizard.loaded.isEmpty()) << "a new device starts empty";
    ASSERT_EQ(entries().size(), 2);
    EXPECT_EQ(entries().last(), QStringLiteral("New Laser\nGRBL | GCode"));
    EXPECT_TRUE(dialog->devices().back()->Settings.contains("UserFinishX"));

    wizard.accept = false;
    QTest::mouseClick(child("pbAddNew"), Qt::LeftButton);
    EXPECT_EQ(entries().size(), 2) << "a cancelled wizard adds nothing";
}

TEST_F(DevicesDialogTest, EditAndDuplicateHandTheWizardACopy)
{
    UserDevice* laser = addDevice("GRBL", "Laser");
    prefs->DefaultDevice = 0;
    wizard.build = [](const UserDevice& loaded) {
        UserDevice device = loaded;
        device.DisplayName += " edited";
        return device;
    };
    open();
    select(0);
    QTest::mouseClick(child("pbEdit"), Qt::LeftButton);
    ASSERT_EQ(wizard.loaded.size(), 1);
    EXPECT_EQ(wizard.loaded[0].GUID, laser->GUID);
    EXPECT_EQ(entries(), QStringList{"*Laser edited\nGRBL | GCode"}) << "same record, still the default";
    EXPECT_EQ(laser->DisplayName, QStringLiteral("Laser")) << "nothing committed yet";

    select(0);
    dialog->duplicateAction()->trigger();
    ASSERT_EQ(wizard.loaded.size(), 2);
    EXPECT_EQ(wizard.loaded[1].DisplayName, QStringLiteral("Laser edited (Duplicate)"));
    EXPECT_NE(wizard.loaded[1].GUID, laser->GUID);
    EXPECT_TRUE(wizard.skipConfigImport.last());
    EXPECT_EQ(entries().last(), QStringLiteral("Laser edited (Duplicate) edited\nGRBL | GCode"));

    wizard.accept = false;
    select(0);
    dialog->duplicateAction()->trigger();
    EXPECT_EQ(dialog->devices().size(), 2u) << "a cancelled duplicate is discarded";
}

TEST_F(DevicesDialogTest, DefaultOrderAndDragAreCommittedWithUnknownKindsKept)
{
    addDevice("GRBL", "Zeta");
    addDevice("FutureKind", "Future");
    addDevice("Marlin", "Alpha");
    prefs->DefaultDevice = -1;
    open();
    select(0);
    QTest::mouseClick(child("pbMakeDefault"), Qt::LeftButton);
    EXPECT_EQ(entries(), (QStringList{"*Zeta\nGRBL | GCode", "Alpha\nMarlin | GCode"}));
    dialog->orderByNameAction()->trigger();
    EXPECT_EQ(entries(), (QStringList{"Alpha\nMarlin | GCode", "*Zeta\nGRBL | GCode"}));
    // A drag moves the entry through the list model, as the list's drop does.
    ASSERT_TRUE(list()->model()->moveRow(QModelIndex(), 1, QModelIndex(), 0));
    EXPECT_EQ(entries(), (QStringList{"*Zeta\nGRBL | GCode", "Alpha\nMarlin | GCode"}));

    clickOk();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(displayNames(), (QStringList{"Zeta", "Alpha", "Future"}));
    EXPECT_EQ(prefs->DefaultDevice, 0);
    EXPECT_EQ(announced, (QVector<int>{LE_SettingsChanged, LE_DeviceProfilesChanged}));

    ASSERT_TRUE(prefs->save(path("prefs.ini")));
    EXPECT_EQ(jq("[.DeviceList[].Name]", path("prefs.ini")), QStringLiteral("[\"GRBL\",\"Marlin\",\"FutureKind\"]"));
    EXPECT_EQ(jq(".DefaultDevice", path("prefs.ini")), QStringLiteral("0"));
}

TEST_F(DevicesDialogTest, RemovingTheDefaultStoresNoDefault)
{
    addDevice("GRBL", "First");
    addDevice("FutureKind", "Future");
    addDevice("Marlin", "Default one");
    addDevice("GRBL", "Last");
    prefs->DefaultDevice = 2;
    open();
    select(1);
    ASSERT_TRUE(list()->item(1)->text().startsWith("*Default one"));
    QTest::mouseClick(child("pbRemove"), Qt::LeftButton);
    EXPECT_EQ(entries(), (QStringList{"First\nGRBL | GCode", "Last\nGRBL | GCode"}));
    clickOk();
    EXPECT_EQ(prefs->DefaultDevice, -1) << "the old index would name another machine";
    EXPECT_EQ(displayNames(), (QStringList{"First", "Future", "Last"}));
    ASSERT_TRUE(prefs->save(path("prefs.ini")));
    EXPECT_EQ(jq(".DefaultDevice", path("prefs.ini")), QStringLiteral("-1"));
    EXPECT_EQ(jq("[.DeviceList[] | select(.Name == \"FutureKind\") | .DisplayName]", path("prefs.ini")),
              QStringLiteral("[\"Future\"]"));
}

TEST_F(DevicesDialogTest, CancelWritesNothing)
{
    UserDevice* only = addDevice("GRBL", "Laser");
    prefs->DefaultDevice = 0;
    open();
    select(0);
    QTest::mouseClick(child("pbRemove"), Qt::LeftButton);
    child<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
    ASSERT_EQ(prefs->DeviceList.size(), 1);
    EXPECT_EQ(prefs->DeviceList[0], only);
    EXPECT_EQ(prefs->DefaultDevice, 0);
    EXPECT_TRUE(announced.isEmpty());
}

TEST_F(DevicesDialogTest, RenameRefusesAnEmptyName)
{
    addDevice("GRBL", "Laser");
    prefs->DefaultDevice = 0;
    open();
    select(0);
    {
        MessageBoxDriver boxes({MessageBoxDriver::close()});
        answerTextInput(QString());
        dialog->renameAction()->trigger();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Rename Device"));
        EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Device name cannot be empty."));
    }
    EXPECT_EQ(entries(), QStringList{"*Laser\nGRBL | GCode"});

    answerTextInput(QStringLiteral("  "));
    dialog->renameAction()->trigger();
    EXPECT_EQ(entries(), QStringList{"*  \nGRBL | GCode"}) << "blanks are a name; the default marker stays";
}

namespace {
void writeImage(const QString& file, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(file, "PNG"));
}

quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void appendChunk(QByteArray& png, const QByteArray& type, const QByteArray& data)
{
    QByteArray length(4, '\0');
    qToBigEndian(quint32(data.size()), length.data());
    QByteArray crc(4, '\0');
    qToBigEndian(crc32(type + data), crc.data());
    png += length + type + data + crc;
}

// A PNG that states a size it does not hold (no pixel data): decoding it
// would need gigabytes.
void writePngHeaderOnly(const QString& file, quint32 width, quint32 height)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 6; // RGBA
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)); // an empty stream
    appendChunk(png, "IEND", {});
    writeTestFile(file, png);
}
} // namespace

TEST_F(DevicesDialogTest, SetIconStoresASquarePngAndRefusesWrongSizes)
{
    addDevice("GRBL", "Laser");
    open();
    writeImage(path("wide.png"), 200, 100);
    writeImage(path("big.png"), 1025, 1024);
    writeImage(path("small.png"), 127, 90);
    writePngHeaderOnly(path("huge.png"), 20000, 20000);

    struct Case {
        const char* file;
        const char* message;
    };
    const Case refused[] = {
        {"big.png", "Icon size must be smaller than 1024x1024 pixels."},
        {"huge.png", "Icon size must be smaller than 1024x1024 pixels."},
        {"small.png", "Icon size must be at least 128x128 pixels."},
    };
    for (const Case& c : refused) {
        chooseFiles({path(c.file)});
        MessageBoxDriver boxes({MessageBoxDriver::close()});
        select(0);
        dialog->setIconAction()->trigger();
        ASSERT_EQ(boxes.seen().size(), 1) << c.file;
        EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Load Icon"));
        EXPECT_EQ(boxes.seen()[0].text, QLatin1StringView(c.message)) << c.file;
        EXPECT_FALSE(dialog->devices()[0]->Settings.contains("DeviceIcon")) << c.file;
    }

    chooseFiles({path("wide.png")});
    select(0);
    dialog->setIconAction()->trigger();
    const QJsonValue stored = dialog->devices()[0]->Settings.value("DeviceIcon");
    ASSERT_TRUE(stored.isString());
    const QByteArray png = QByteArray::fromBase64(stored.toString().toLatin1());
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    const QImage icon = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(icon.size(), QSize(200, 200));
    for (int y : {0, 49, 150, 199})
        EXPECT_EQ(qAlpha(icon.pixel(100, y)), 0) << "row " << y;
    for (int y : {50, 149})
        EXPECT_EQ(icon.pixel(100, y), QColor(Qt::red).rgba()) << "row " << y;
    EXPECT_EQ(prefs->LastImportPath, QDir(temp.path()).absolutePath());

    select(0);
    dialog->removeIconAction()->trigger();
    EXPECT_FALSE(dialog->devices()[0]->Settings.contains("DeviceIcon"));
}

TEST_F(DevicesDialogTest, ImportCommitsThenAddsTheProfileWithSafeIdentifiers)
{
    addDevice("GRBL", "Laser");
    const QJsonObject profile{
        {"DeviceList", QJsonArray{QJsonObject{{"Name", "GRBL"}, {"Type", "Serial"}, {"DisplayName", "Laser"},
                                              {"GUID", "../../x"}}}}};
    writeTestFile(path("shop.qvdev"), QJsonDocument(profile).toJson());
    open();
    select(0);
    QTest::mouseClick(child("pbMakeDefault"), Qt::LeftButton);
    chooseFiles({path("shop.qvdev")});
    QTest::mouseClick(child("pbImport"), Qt::LeftButton);

    EXPECT_EQ(prefs->DefaultDevice, 0) << "pending edits were committed first";
    ASSERT_EQ(prefs->DeviceList.size(), 2);
    const UserDevice* imported = prefs->DeviceList[1];
    EXPECT_EQ(imported->DisplayName, QStringLiteral("Laser (1)"));
    EXPECT_EQ(prefs->importedDeviceName, QStringLiteral("Laser"));
    EXPECT_EQ(imported->GUID.size(), 10);
    EXPECT_FALSE(imported->GUID.contains('/'));
    EXPECT_EQ(entries(), (QStringList{"*Laser\nGRBL | GCode", "Laser (1)\nGRBL | GCode"})) << "list reloaded";
    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
}

TEST_F(DevicesDialogTest, F1OpensTheDocumentation)
{
    Core_Docs docs(QStringLiteral("https://docs.example/"), QString(), path("docs.json"));
    QList<QUrl> opened;
    docs.setUrlOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    Core_Docs::install(&docs);
    open();
    QTest::keyClick(dialog.get(), Qt::Key_F1);
    Core_Docs::install(nullptr);
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://docs.example/help/AddDevice")}) << "no index yet: the topic's page";
}

namespace {
// A modal wizard class with the new-device wizard's operations, which the
// user accepts at once.
class StandInWizard : public QDialog
{
public:
    explicit StandInWizard(QWidget* parent) : QDialog(parent)
    {
        QTimer::singleShot(0, this, &QDialog::accept);
    }
    void loadDevice(const UserDevice& device) { record = device; }
    void setStartPage(int page) { startPage = page; }
    UserDevice buildDevice()
    {
        UserDevice device = record;
        device.Name = QStringLiteral("GRBL");
        device.DisplayName = QStringLiteral("From the wizard");
        device.ConnectionKind = 3;
        return device;
    }

    bool skipConfigImport = false;
    bool applyKindDefaultOrigin = true;
    int startPage = 0;
    UserDevice record;
};
} // namespace

TEST_F(DevicesDialogTest, AWizardClassWithTheSameOperationsPlugsIn)
{
    open(deviceWizardFactoryFor<StandInWizard>());
    QTest::mouseClick(child("pbAddNew"), Qt::LeftButton);
    EXPECT_EQ(entries(), QStringList{"From the wizard\nGRBL | GCode"});
    EXPECT_EQ(dialog->devices().back()->ConnectionKind, 3);
}

namespace {
// Walks the real new-device wizard once it is the active modal window:
// GRBL on a serial port, named, sized, Finish.
void finishGrblWizard(const QString& name)
{
    auto* poll = new QTimer;
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, [poll, name] {
        auto* wizard = qobject_cast<NewDeviceWizard*>(QApplication::activeModalWidget());
        if (!wizard || !wizard->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        auto* kinds = wizard->findChild<QListWidget*>("lwDevices");
        for (int i = 0; i < kinds->count(); ++i)
            if (kinds->item(i)->data(Qt::UserRole) == QStringLiteral("GRBL"))
                kinds->setCurrentRow(i);
        wizard->next();
        wizard->next(); // serial, the first connection kind
        wizard->findChild<QLineEdit*>("leDevName")->setText(name);
        wizard->findChild<QDoubleSpinBox*>("sbSizeX")->setValue(400);
        wizard->findChild<QDoubleSpinBox*>("sbSizeY")->setValue(300);
        wizard->next();
        wizard->next();
        QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
    });
    poll->start();
}
} // namespace

TEST_F(DevicesDialogTest, CreateManuallyRunsTheProgramsWizard)
{
    open(deviceWizardFactoryFor<NewDeviceWizard>());
    finishGrblWizard(QStringLiteral("Shop"));
    QTest::mouseClick(child("pbAddNew"), Qt::LeftButton);
    ASSERT_EQ(entries(), QStringList{"Shop\nGRBL | GCode"});
    const UserDevice& device = *dialog->devices().back();
    EXPECT_FLOAT_EQ(device.Width, 400.0f);
    EXPECT_EQ(device.GUID.size(), 10);
    clickOk();
    EXPECT_EQ(displayNames(), QStringList{"Shop"});
}
