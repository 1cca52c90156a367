#include "NewCameraWizardTestRig.h"

#include "camera/wizards/CameraPresets.h"
#include "context/MachineSession.h"
#include "prefs/Preferences.h"

#include "base/SecretStore.h"
#include "device/CameraLogins.h"
#include "device/CameraTypes.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraCalibration.h"
#include "laser/framework/Protocol_Dummy.h"
#include "laser/transport/Connection_None.h"
#include "player/StreamPlayer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class NamedDriver : public Protocol_Dummy
{
public:
    QString name;
    QString GetDeviceName() override { return name; }
};

class KindConnection : public Connection_None
{
public:
    ConnectionKind kind = ConnectionKind::Serial;
    ConnectionKind GetKind() const override { return kind; }
};

// "discontinued" in another language, for the wizard's texts only.
class GermanWord : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        return QLatin1String(context) == "NewCameraWizard"_L1 && QLatin1String(source) == "discontinued"_L1
                   ? u"eingestellt"_s
                   : QString();
    }
    bool isEmpty() const override { return false; }
};

const QStringList otherVendors = {u"#Creality"_s, u"Creality Falcon A1 Pro"_s, u"#Skarvo"_s,
                                  u"Skarvo Vision Overview"_s, u"Skarvo Vision Head-Mounted"_s, u"#WeCreat"_s,
                                  u"WeCreat"_s, u"#xTool"_s, u"xTool P2"_s};

class NewCameraWizardPresetsTest : public NewCameraWizardRig
{
protected:
    NewCameraWizardPresetsTest()
        : NewCameraWizardRig({FakeCaptureBackend::camera(u"usb-a"_s, u"Bench Cam Pro"_s, u"MJPG"_s, QSize(1280, 720), 30),
                              FakeCaptureBackend::camera(u"usb-b"_s, u"Corvane Camera"_s, u"MJPG"_s, QSize(2592, 1944), 15)})
    {
    }
    void SetUp() override
    {
        NewCameraWizardRig::SetUp();
        setSecretStore(&secrets);
        session.setDeviceSource([this] { return &machine; });
        wizard->setPresetMachine(&session);
    }
    void TearDown() override
    {
        setSecretStore(nullptr);
        NewCameraWizardRig::TearDown();
    }
    void useDriver(const QString& name, ConnectionKind kind)
    {
        driver.name = name;
        transport.kind = kind;
        session.setOwnDriver(&driver, &transport);
    }

    // Sections (as "#name") and card titles of a column, top to bottom.
    static QStringList column(QLayout* layout)
    {
        QStringList shown;
        for (int i = 0; i < layout->count(); ++i) {
            QWidget* widget = layout->itemAt(i)->widget();
            if (auto* card = qobject_cast<QFrame*>(widget); card && !qobject_cast<QLabel*>(widget)) {
                const QString title = card->findChildren<QLabel*>().at(1)->text();
                shown << title.mid(3, title.size() - 7); // inside "<b>" and "</b>"
            } else if (auto* heading = qobject_cast<QLabel*>(widget)) {
                shown << u"#"_s + heading->text();
            }
        }
        return shown;
    }
    QStringList presetPage() const { return column(child<QWidget>("presetScrollContents")->layout()); }
    // The button of the card titled title in a column.
    static QPushButton* cardButton(QWidget* contents, const QString& title)
    {
        for (auto* label : contents->findChildren<QLabel*>()) {
            if (label->text() == u"<b>"_s + title + u"</b>"_s)
                return label->parentWidget()->findChild<QPushButton*>();
        }
        return nullptr;
    }
    QPushButton* presetButton(const QString& title) const
    {
        return cardButton(child<QWidget>("presetScrollContents"), title);
    }
    // Through the type page's card, as the user gets there.
    void openPresetPage()
    {
        showWizard();
        auto* card = cardButton(child<QWidget>("cameraTypeScrollContents"), u"Load from Preset"_s);
        ASSERT_NE(card, nullptr);
        card->click();
        ASSERT_EQ(wizard->currentId(), int(NewCameraWizard::ChoosePresetPage));
    }

    InMemorySecretStore secrets;
    UserDevice machine;
    NamedDriver driver;
    KindConnection transport;
    MachineSession session{SessionState::Own};
};

struct OfferCase {
    const char* driver; // null: no device driver
    ConnectionKind kind;
    QStringList vexlarCards;
};

TEST_F(NewCameraWizardPresetsTest, VexlarCardsFollowTheDriverAndTransportAndTheOtherVendorsAlwaysShow)
{
    const OfferCase cases[] = {
        {nullptr, ConnectionKind::Serial, {}},
        {"GRBL", ConnectionKind::TCP, {}},
        {"Vexlar 2 / Core", ConnectionKind::Serial, {u"Vexlar 2 USB"_s, u"Vexlar 2 USB Shared"_s}},
        {"Vexlar Pro", ConnectionKind::TCP, {u"Vexlar Pro WiFi"_s, u"Vexlar Pro WiFi Shared"_s}},
        {"Vexlar Pro", ConnectionKind::Serial, {u"Vexlar Pro USB"_s, u"Vexlar Pro USB Shared"_s}},
        {"Vexlar Pro", ConnectionKind::HTTP, {u"Vexlar Pro USB"_s, u"Vexlar Pro USB Shared"_s}},
    };
    openPresetPage();
    EXPECT_EQ(wizard->chosenCameraType(), 0);
    EXPECT_FALSE(wizard->button(QWizard::NextButton)->isVisible());
    EXPECT_EQ(child<QLabel>("presetPageTitle")->text(), u"Camera Presets"_s);
    EXPECT_EQ(child<QLabel>("presetPageSubtitle")->text(), u"Choose a camera preset:"_s);
    for (const OfferCase& c : cases) {
        SCOPED_TRACE(c.driver ? c.driver : "no driver");
        if (c.driver)
            useDriver(QString::fromLatin1(c.driver), c.kind);
        QStringList expected;
        if (!c.vexlarCards.isEmpty())
            expected << u"#Quorvel Labs"_s << c.vexlarCards;
        expected << otherVendors;
        // Rebuilt each time, never added to the page that was there.
        wizard->initPresetPage();
        EXPECT_EQ(presetPage(), expected);
    }
    for (auto* button : child<QWidget>("presetScrollContents")->findChildren<QPushButton*>())
        EXPECT_EQ(button->text(), u"Connect"_s);
}

TEST_F(NewCameraWizardPresetsTest, OlderLensKeysOfferTheMigrationWhichEndsOnTheSummaryPage)
{
    openPresetPage();
    EXPECT_FALSE(presetPage().contains(u"Migrate from 2.0"_s));
    EXPECT_FALSE(presetPage().contains(u"#Migrate from 2.0"_s)) << "no section either";
    EXPECT_EQ(presetButton(u"Migrate from 2.0"_s), nullptr);

    machine.Settings = {{"cameraMatrix", QJsonArray{1000, 0, 0, 0, 1000, 0, 640, 360, 1}},
                        {"distortionMatrix", QJsonArray{0.01, 0.02, 0.03, 0.04, 0.05}},
                        {"cameraSizeX", 1280},
                        {"cameraSizeY", 720}};
    wizard->initPresetPage();
    EXPECT_EQ(presetPage().mid(0, 2), (QStringList{u"#Migrate from 2.0"_s, u"Migrate from 2.0"_s}));
    auto* migrate = presetButton(u"Migrate from 2.0"_s);
    ASSERT_NE(migrate, nullptr);
    EXPECT_EQ(migrate->text(), u"Select"_s);
    migrate->click();
    EXPECT_EQ(wizard->currentId(), int(NewCameraWizard::EditCameraPage));
    const auto record = player->cameraRecord();
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->LensCalibrations.size(), 1);
    EXPECT_TRUE(record->LensCalibrations.first()->valid);
    EXPECT_EQ(record->LensCalibrations.first()->width, 1280);
    EXPECT_EQ(wizard->chosenCameraType(), int(CameraUsb));
}

TEST_F(NewCameraWizardPresetsTest, SkarvoHeadCameraIsHeadMountedWithoutTheMountPage)
{
    openPresetPage();
    presetButton(u"Skarvo Vision Head-Mounted"_s)->click();
    EXPECT_EQ(wizard->currentId(), int(NewCameraWizard::EditCameraPage));
    EXPECT_FALSE(wizard->visitedIds().contains(NewCameraWizard::SelectMountTypePage));
    const auto record = player->cameraRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->json.value(u"MountType"_s).toString(), u"head"_s);
    EXPECT_EQ(record->json.value(u"CameraType"_s).toString(), u"http"_s);
    EXPECT_EQ(record->DisplayName, u"Skarvo Head Camera"_s);
    EXPECT_EQ(record->json.value(u"CameraURL"_s).toString(), u"http://zelpt:zelpt@0.0.0.0:8089/?action=stream"_s);
    EXPECT_EQ(record->json.value(u"CameraURLRate"_s).toDouble(), 15);
    EXPECT_EQ(record->json.value(u"OverlayInclude"_s), QJsonValue(true));
    EXPECT_EQ(wizard->chosenMountType(), int(MountHead));
    EXPECT_EQ(wizard->chosenCameraType(), int(CameraHttp));

    // Opened, "0.0.0.0" is the machine's own address; the login stays.
    machine.Info = u"10.0.0.7"_s;
    appStartupRecord().device = &machine;
    const QUrl opened = resolveCameraUrl(record->json.value(u"CameraURL"_s).toString());
    appStartupRecord().device = nullptr;
    EXPECT_EQ(opened.toString(), u"http://zelpt:zelpt@10.0.0.7:8089/?action=stream"_s);
}

TEST_F(NewCameraWizardPresetsTest, VexlarProUsbTakesTheWizardsMountChoice)
{
    useDriver(u"Vexlar Pro"_s, ConnectionKind::Serial);
    for (const int mount : {int(MountHead), int(MountOverhead)}) {
        SCOPED_TRACE(mount);
        // A fresh player: one that holds a record would be edited.
        wizard.reset();
        player = std::make_shared<Vision::StreamPlayer>(rig.service, nullptr);
        wizard = std::make_unique<NewCameraWizard>(nullptr, player, rig.service);
        wizard->setPresetMachine(&session);
        (mount == MountHead ? child<QRadioButton>("rbHeadMounted") : child<QRadioButton>("rbOverhead"))->setChecked(true);
        openPresetPage();
        presetButton(u"Vexlar Pro USB"_s)->click();
        ASSERT_EQ(wizard->currentId(), int(NewCameraWizard::EditCameraPage));
        const auto record = player->cameraRecord();
        EXPECT_EQ(record->MountType, mount);
        EXPECT_EQ(record->CameraType, int(CameraUsb));
        EXPECT_EQ(record->LastCameraName, u"Vexlar Pro"_s);
        EXPECT_FALSE(record->json.contains(u"LastCamera"_s));
        EXPECT_EQ(record->json.value(u"CameraWarmUpFrames"_s).toInt(), 3);
        EXPECT_FALSE(record->json.contains(u"CameraSharedFile"_s));
    }
    presetButton(u"Vexlar Pro USB Shared"_s)->click();
    EXPECT_EQ(player->cameraRecord()->MountType, int(MountHead));
    EXPECT_EQ(player->cameraRecord()->json.value(u"CameraSharedFile"_s).toString(), u"lensdata.txt"_s);
}

TEST_F(NewCameraWizardPresetsTest, AGivenVendorTableTakesThePlaceOfTheBuiltInOne)
{
    VendorCameraPreset bench;
    bench.section = u"Bench"_s;
    bench.title = u"Bench Server"_s;
    bench.description = u"A camera server on this computer"_s;
    bench.displayName = u"Bench Camera"_s;
    bench.cameraType = CameraHttp;
    bench.url = u"http://127.0.0.1:18091/?action=stream"_s;
    bench.urlRate = 5;
    bench.loginKey = u"CameraPreset/Bench"_s;
    bench.defaultLogin = u"guest:guest"_s;
    VendorCameraPreset vexlar = bench;
    vexlar.offered = VendorCameraPreset::Offered::VexlarTwo;
    vexlar.title = u"Not for this machine"_s;
    wizard->setVendorPresets({bench, vexlar});
    openPresetPage();
    EXPECT_EQ(presetPage(), (QStringList{u"#Bench"_s, u"Bench Server"_s}));

    presetButton(u"Bench Server"_s)->click();
    ASSERT_EQ(wizard->currentId(), int(NewCameraWizard::EditCameraPage));
    const auto record = player->cameraRecord();
    EXPECT_EQ(record->json.value(u"CameraURL"_s).toString(), u"http://guest:guest@127.0.0.1:18091/?action=stream"_s);
    EXPECT_EQ(record->json.value(u"CameraURLRate"_s).toDouble(), 5);
    EXPECT_EQ(record->MountType, int(MountOverhead)); // no mount of its own: the wizard's
    EXPECT_FALSE(record->json.contains(u"CameraWarmUpFrames"_s));
}

TEST_F(NewCameraWizardPresetsTest, EveryPresetGivesANewEightCharacterGuidAlsoWhenChosenTwice)
{
    useDriver(u"Vexlar 2 / Core"_s, ConnectionKind::Serial);
    openPresetPage();
    QStringList titles = presetPage().filter(QRegularExpression(u"^[^#]"_s));
    ASSERT_EQ(titles.size(), 7);
    titles << u"Halden-B"_s; // the program's own camera
    QStringList guids;
    for (int round = 0; round < 2; ++round) {
        for (const QString& title : titles) {
            SCOPED_TRACE(title.toStdString());
            wizard->restart();
            cardButton(child<QWidget>("cameraTypeScrollContents"), u"Load from Preset"_s)->click();
            wizard->addCorvaneCameraPresets(static_cast<QVBoxLayout*>(child<QWidget>("presetScrollContents")->layout()));
            ASSERT_NE(presetButton(title), nullptr);
            presetButton(title)->click();
            const QString guid = player->cameraRecord()->GUID;
            EXPECT_TRUE(QRegularExpression(u"^[A-Za-z0-9]{8}$"_s).match(guid).hasMatch()) << guid.toStdString();
            EXPECT_EQ(player->cameraRecord()->json.value(u"GUID"_s).toString(), guid);
            EXPECT_FALSE(guids.contains(guid)) << guid.toStdString();
            guids << guid;
        }
    }
    EXPECT_EQ(guids.size(), 16);
}

TEST_F(NewCameraWizardPresetsTest, ProgramCameraPresetsNameTheModelAndTranslateDiscontinued)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(u"cameras.qvcm"_s);
    const QJsonObject fisheye{{"CalibrationName", "Halden-A (discontinued 2021)"},
                              {"CameraMatrix", QJsonArray{2000, 0, 0, 0, 2000, 0, 1296, 972, 1}},
                              {"CameraSizeX", 2592},
                              {"CameraSizeY", 1944},
                              {"DistortionMatrix", QJsonArray{0.1, -0.2, 0.3, "x"}},
                              {"IsFisheye", true}};
    const QJsonObject bare{{"CalibrationName", "Halden-M"}};
    const QJsonObject nameless{{"CameraSizeX", 3840}};
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"LensCalibrations", QJsonArray{fisheye, nameless, bare}}}).toJson());
    file.close();

    openPresetPage();
    wizard->setPresetFile(path);
    QWidget holder;
    auto* layout = new QVBoxLayout(&holder);
    GermanWord german;
    QCoreApplication::installTranslator(&german);
    wizard->addCorvaneCameraPresets(layout);
    QCoreApplication::removeTranslator(&german);

    EXPECT_EQ(column(layout), (QStringList{u"Halden-A (eingestellt 2021)"_s, u"Halden-M"_s}));
    QStringList descriptions;
    for (auto* label : holder.findChildren<QLabel*>()) {
        if (label->wordWrap())
            descriptions << label->text();
    }
    EXPECT_EQ(descriptions, (QStringList{u"Corvane Halden-A Camera"_s, u"Corvane Halden-M Camera"_s}));

    cardButton(&holder, u"Halden-A (eingestellt 2021)"_s)->click();
    EXPECT_EQ(wizard->currentId(), int(NewCameraWizard::FindSourcePage));
    auto record = player->cameraRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->DisplayName, u"Halden-A (eingestellt 2021)"_s);
    EXPECT_EQ(record->json.value(u"CameraType"_s).toString(), u"uvc"_s);
    EXPECT_EQ(record->json.value(u"MountType"_s).toString(), u"over"_s);
    EXPECT_EQ(record->json.value(u"CameraWarmUpFrames"_s).toInt(), 3);
    // The preferred device name "Corvane" picks the program's camera on the source page.
    EXPECT_EQ(record->LastCameraName, u"Corvane Camera"_s);
    EXPECT_EQ(record->LastCamera, u"usb-b"_s);
    ASSERT_EQ(record->LensCalibrations.size(), 1);
    const auto& lens = *record->LensCalibrations.first();
    EXPECT_EQ(lens.name, u"Halden-A (eingestellt 2021)"_s);
    EXPECT_TRUE(lens.fisheye);
    EXPECT_EQ(lens.distortion, (QList<double>{0.1, -0.2, 0.3, 0.0})); // a non-number counts 0
    EXPECT_TRUE(lens.valid);
    ASSERT_NE(player->selectedCalibration(), nullptr);
    EXPECT_EQ(player->selectedCalibration()->name, lens.name);

    // Missing numbers are 0: a calibration, but not a valid one.
    wizard->back();
    ASSERT_EQ(wizard->currentId(), int(NewCameraWizard::ChoosePresetPage));
    cardButton(&holder, u"Halden-M"_s)->click();
    record = player->cameraRecord();
    ASSERT_EQ(record->LensCalibrations.size(), 1);
    EXPECT_FALSE(record->LensCalibrations.first()->valid);
    EXPECT_EQ(record->LensCalibrations.first()->width, 0);

    // A file that is not there gives no cards.
    QVBoxLayout none;
    wizard->setPresetFile(folder.filePath(u"missing.qvcm"_s));
    wizard->addCorvaneCameraPresets(&none);
    EXPECT_EQ(none.count(), 0);
}

TEST_F(NewCameraWizardPresetsTest, BuiltInPresetFileHoldsOneValidStandardCalibration)
{
    EXPECT_EQ(QString::fromLatin1(builtInCameraPresetFile), wizard->presetFile());
    QFile file(QString::fromLatin1(builtInCameraPresetFile));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject top = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(top.value(u"CameraType"_s).toString(), u"uvc"_s);
    EXPECT_EQ(top.value(u"LastCameraName"_s).toString(), u"Corvane Camera"_s);

    const QList<QJsonObject> entries = readCameraPresetFile(wizard->presetFile());
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().value(u"CameraName"_s).toString(), u"Corvane Camera"_s);
    const auto lens = calibrationFromPreset(entries.first(), u"Halden-B"_s);
    EXPECT_TRUE(lens->valid);
    EXPECT_FALSE(lens->fisheye);
    EXPECT_EQ(QSize(lens->width, lens->height), QSize(2592, 1944));
    EXPECT_EQ(lens->cameraMatrix.size(), 9);
    EXPECT_DOUBLE_EQ(lens->cameraMatrix.at(6), 1295.0515223847306); // cx, column by column
    EXPECT_EQ(lens->distortion.size(), 12);
    EXPECT_DOUBLE_EQ(lens->distortion.last(), 0.00024755823797165973);
}

TEST_F(NewCameraWizardPresetsTest, SkarvoLoginComesFromTheSecretStoreAndNeverReachesThePreferences)
{
    struct LoginCase {
        const char* stored; // null: nothing stored
        const char* user;
        const char* password;
    };
    const LoginCase cases[] = {
        {nullptr, "zelpt", "zelpt"},
        {"viewer", "viewer", ""},
        {"operator:p@ss:w/rd", "operator", "p@ss:w/rd"},
    };
    openPresetPage();
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "nothing stored");
        if (c.stored)
            secrets.write(u"CameraPreset/Skarvo"_s, QString::fromUtf8(c.stored));
        presetButton(u"Skarvo Vision Overview"_s)->click();
        const auto record = player->cameraRecord();
        const QUrl url(record->json.value(u"CameraURL"_s).toString());
        EXPECT_EQ(url.userName(), QString::fromUtf8(c.user));
        EXPECT_EQ(url.password(QUrl::FullyDecoded), QString::fromUtf8(c.password));
        EXPECT_EQ(url.host(), u"0.0.0.0"_s);
        EXPECT_EQ(url.port(), 8091);
        EXPECT_EQ(url.path(), u"/"_s);
        EXPECT_EQ(url.query(), u"action=stream"_s);
        EXPECT_FALSE(cameraUrlForDisplay(url.toString()).contains(u"p@ss"_s));
    }

    // Written to the preferences: the user name stays, the password goes to the store.
    const auto record = player->cameraRecord();
    UserDevice device;
    device.Cameras.append(record);
    const QByteArray written = QJsonDocument(Preferences::deviceListToJson({&device})).toJson();
    EXPECT_FALSE(written.contains("p@ss")) << written.constData();
    EXPECT_FALSE(written.contains("p%40ss"));
    EXPECT_TRUE(written.contains("operator@0.0.0.0:8091")) << written.constData();
    EXPECT_EQ(secrets.read(cameraPasswordKey(record->GUID, u"http://0.0.0.0:8091/"_s)), u"p@ss:w/rd"_s);
    // The record in memory keeps the whole address.
    EXPECT_FALSE(QUrl(record->json.value(u"CameraURL"_s).toString()).userName().isEmpty());
}

} // namespace
