// The vendor bundle: the export dialog in vendor mode with its vendor
// information page and editor, over "vendor.json" in the settings folder.
#include "app/bundles/BundleExportFixture.h"
#include "app/messages/MessageBoxDriver.h"
#include "FullDiskCheck.h"

#include "bundles/BundleImages.h"

#include "image/Base64Png.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

QString picture(const QString& file, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(20, 120, 200));
    EXPECT_TRUE(image.save(file, "PNG"));
    return file;
}

} // namespace

class VendorBundleTest : public BundleExportFixture
{
protected:
    void SetUp() override
    {
        BundleExportFixture::SetUp();
        QImage device(128, 128, QImage::Format_ARGB32);
        device.fill(Qt::green);
        QImage banner(512, 256, QImage::Format_ARGB32);
        banner.fill(Qt::darkBlue);
        complete = QJsonObject{{"vendor_name", "Acme Lasers"},
                               {"vendor_about", "Lasers since 1999.\nMade with care."},
                               {"vendor_url", "acme.example"},
                               {"vendor_menu", "Acme"},
                               {"support_url", "https://acme.example/support"},
                               {"support_email", "help@acme.example"},
                               {"community_url", ""},
                               {"banner_png", imageToBase64Png(banner)},
                               {"device_png", imageToBase64Png(device)}};
    }

    void writeVendorFile(const QJsonObject& info)
    {
        writeTestFile(path("vendor.json"), QJsonDocument(info).toJson());
    }

    QLineEdit* field(const QString& key) const { return dialog->findChild<QLineEdit*>("le_" + key); }

    void editVendorInfo()
    {
        QPushButton* edit = child("pbEditVendorInfo");
        ASSERT_TRUE(edit);
        QTest::mouseClick(edit, Qt::LeftButton);
        ASSERT_TRUE(child("pbSaveVendorInfo"));
    }

    // Picks the picture file through the editor's button.
    void choosePicture(const char* button, const QString& file)
    {
        files.answer = file;
        QTest::mouseClick(child(button), Qt::LeftButton);
    }

    QJsonObject complete;
};

TEST_F(VendorBundleTest, OnlyDevicesAndMaterialLibrariesAreOfferedUnchecked)
{
    open(true);
    EXPECT_EQ(dialog->windowTitle(), "Export Vendor Bundle");
    EXPECT_EQ(rows(), (QStringList{"Devices", "  Laser A [ ]", "  Laser B [ ]", "Material Libraries",
                                   "  Steel (shop) [ ]", "  Steel (home) [ ]"}));
    const QList<QLabel*> labels = dialog->findChild<QWidget*>("wVendorContents")->findChildren<QLabel*>();
    QStringList texts;
    for (const QLabel* label : labels)
        texts.append(label->text());
    EXPECT_TRUE(texts.contains("<no vendor name>")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("<no website url>"));
    EXPECT_FALSE(texts.contains("<b>Community Page:</b>")) << "an empty community page has no row";

    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    QTest::mouseClick(exportButton(), Qt::LeftButton);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().title, "Vendor Info");
    EXPECT_EQ(boxes.seen().first().text, "Some vendor information fields are still empty");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(files.requests.isEmpty()) << "no file is asked for";
}

TEST_F(VendorBundleTest, PicturesAreAcceptedAndScaledWithinTheirLimits)
{
    open(true);
    editVendorInfo();
    struct Case {
        const char* button;
        QSize chosen;
        QSize stored; // invalid: refused
    };
    const Case cases[] = {
        {"pbBannerImage", {300, 150}, {1024, 512}},
        {"pbBannerImage", {200, 100}, {}},
        {"pbBannerImage", {2048, 512}, {1024, 256}},
        {"pbDeviceImage", {512, 512}, {256, 256}},
        {"pbDeviceImage", {300, 100}, {100, 100}},
        {"pbDeviceImage", {60, 60}, {}},
        {"pbDeviceImage", {64, 64}, {64, 64}},
    };
    for (const Case& c : cases) {
        const bool banner = QByteArray(c.button) == "pbBannerImage";
        const QImage before = banner ? dialog->bannerPicture() : dialog->devicePicture();
        choosePicture(c.button, picture(path("chosen.png"), c.chosen.width(), c.chosen.height()));
        const QImage after = banner ? dialog->bannerPicture() : dialog->devicePicture();
        auto* preview = dialog->findChild<QLabel*>(banner ? "lblBannerPreview" : "lblDevicePreview");
        if (c.stored.isValid()) {
            EXPECT_EQ(after.size(), c.stored) << c.button << " " << c.chosen.width() << "x" << c.chosen.height();
            EXPECT_EQ(dialog->findChild<QLabel*>(banner ? "lblBannerSize" : "lblDeviceSize")->text(),
                      imageSizeText(after, QString()));
        } else {
            EXPECT_EQ(after, before) << "a refused picture leaves the one before";
            EXPECT_EQ(preview->text(), "Image Too Small");
        }
    }
    writeTestFile(path("not-a-picture.png"), "GIF89a, or so it claims");
    choosePicture("pbDeviceImage", path("not-a-picture.png"));
    EXPECT_EQ(dialog->devicePicture().size(), QSize(64, 64));
    EXPECT_EQ(dialog->findChild<QLabel*>("lblDevicePreview")->text(), "Image Too Small");
}

TEST_F(VendorBundleTest, SavedVendorInfoIsShownAndTravelsWithTheBundle)
{
    if (const QString missing = toolMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    open(true);
    EXPECT_TRUE(saveScreenshot(*dialog, "VendorBundlePageEmpty"));
    editVendorInfo();
    EXPECT_FALSE(tree()->isVisible()) << "no export while the editor is open";
    for (const char* key : {"vendor_name", "vendor_url", "support_url", "support_email", "vendor_menu"})
        QTest::keyClicks(field(key), complete.value(key).toString());
    QTest::keyClicks(dialog->findChild<QPlainTextEdit*>("te_vendor_about"), "Lasers since 1999.");
    choosePicture("pbBannerImage", picture(path("banner.png"), 300, 150));
    choosePicture("pbDeviceImage", picture(path("device.png"), 128, 128));
    QCoreApplication::processEvents(); // the page's new widgets show from the event loop
    EXPECT_TRUE(field("vendor_name")->isVisible());
    EXPECT_TRUE(saveScreenshot(*dialog, "VendorBundleEditor"));
    QTest::mouseClick(child("pbSaveVendorInfo"), Qt::LeftButton);

    EXPECT_TRUE(tree()->isVisible());
    EXPECT_EQ(jq("[.vendor_name, .vendor_about, .vendor_url, .community_url]", path("vendor.json")),
              "[\"Acme Lasers\",\"Lasers since 1999.\",\"acme.example\",\"\"]");
    EXPECT_EQ(imageFromBase64Png(dialog->vendorInformation().value("banner_png").toString()).size(), QSize(1024, 512));
    const QList<QLabel*> labels = dialog->findChild<QWidget*>("wVendorContents")->findChildren<QLabel*>();
    QStringList texts;
    for (const QLabel* label : labels)
        texts.append(label->text());
    EXPECT_TRUE(texts.contains("Acme Lasers")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("<a href=\"https://acme.example\">acme.example</a>")) << texts.join(" | ").toStdString();
    QCoreApplication::processEvents();
    const auto shownName = std::find_if(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == "Acme Lasers"; });
    ASSERT_NE(shownName, labels.end());
    EXPECT_TRUE((*shownName)->isVisible());
    EXPECT_TRUE(saveScreenshot(*dialog, "VendorBundlePage"));

    laserB->Settings.insert("DeviceIcon", imageToBase64Png(QImage(16, 16, QImage::Format_ARGB32)));
    dialog->refreshItems();
    clickCheck("Laser A");
    clickCheck("Laser B");
    const QString archive = path("acme.qvvendor");
    exportTo(archive);
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(files.requests.last().filters, QStringList{"Corvane Vendor Bundle (*.qvvendor)"});
    EXPECT_EQ(runDebianTool("unzip", {"-Z1", archive}).output,
              "G-A.qvdev\nG-B.cor\nG-B.qvdev\nvendor.json\nCorvaneSoftware.json\n")
        << "Laser B's correction file travels as an entry of its own";
    const QString unpacked = unpack(archive);
    EXPECT_EQ(runDebianTool("cmp", {unpacked + "/vendor.json", path("vendor.json")}).exitCode, 0);
    const QString icon = jq(".DeviceList[0].Settings.DeviceIcon", unpacked + "/G-A.qvdev").remove('"');
    EXPECT_EQ(imageFromBase64Png(icon).size(), QSize(64, 64)) << "the vendor's device image, fitted to 64 x 64";
    EXPECT_EQ(imageFromBase64Png(jq(".DeviceList[0].Settings.DeviceIcon", unpacked + "/G-B.qvdev").remove('"')).size(),
              QSize(16, 16))
        << "a device's own icon stays";
}

TEST_F(VendorBundleTest, AVendorFileThatCannotBeWrittenKeepsTheEditorOpen)
{
    writeVendorFile(complete);
    open(true);
    editVendorInfo();
    EXPECT_EQ(field("vendor_name")->text(), "Acme Lasers");
    ASSERT_TRUE(QFile::remove(path("vendor.json")));
    ASSERT_TRUE(QDir().mkpath(path("vendor.json"))); // a folder where the file would go
    field("vendor_name")->setText("Acme Lasers GmbH");
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    QTest::mouseClick(child("pbSaveVendorInfo"), Qt::LeftButton);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().title, "Vendor Info");
    ASSERT_TRUE(field("vendor_name"));
    EXPECT_EQ(field("vendor_name")->text(), "Acme Lasers GmbH");
    EXPECT_FALSE(tree()->isVisible());
    EXPECT_EQ(dialog->vendorInformation().value("vendor_name").toString(), "Acme Lasers");
}

// A full disk cuts the new file short: the old one stays whole and the
// editor open, with a word; with room the same save goes through.
TEST_F(VendorBundleTest, AFullDiskKeepsTheOldVendorFileAndTheEditorOpen)
{
    writeVendorFile(complete);
    open(true);
    editVendorInfo();
    field("vendor_name")->setText("Acme Lasers and Engravers of the Northern Counties");
    expectFullDiskKeepsFolder(QFileInfo(path("vendor.json")).absolutePath(), path("vendor.json"), [this] {
        QWidget* save = child("pbSaveVendorInfo");
        if (!save)
            return false; // the editor closed as if the first save had gone through
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        QTest::mouseClick(save, Qt::LeftButton);
        const bool warned = boxes.seen().size() == 1 && boxes.seen().first().title == "Vendor Info";
        return !warned && tree()->isVisible();
    });
}
