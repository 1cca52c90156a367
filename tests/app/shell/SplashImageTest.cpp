#include "shell/SplashImage.h"

#include "bundles/BundleImages.h"

#include "device/UserDevice.h"

#include <QJsonObject>

#include <gtest/gtest.h>

TEST(SplashImage, VendorGraphicIsScaledToItsBandAndCentred)
{
    QImage vendor(402, 187, QImage::Format_ARGB32);
    vendor.fill(Qt::red);
    const QImage splash = composeSplashImage(true, QColor(20, 30, 40), "Corvane 1.0.0", vendor);
    ASSERT_EQ(splash.size(), splashImageSize);

    // 180 / 187 x 402 = 386.9: 386 wide, 180 high, at x 720 - 193.
    EXPECT_EQ(vendorGraphicRect(vendor.size()), QRect(527, 512, 386, 180));
    const QColor red(Qt::red);
    EXPECT_EQ(splash.pixelColor(527, 512), red);
    EXPECT_EQ(splash.pixelColor(912, 691), red);
    EXPECT_NE(splash.pixelColor(526, 600), red);
    EXPECT_NE(splash.pixelColor(913, 600), red);
    EXPECT_NE(splash.pixelColor(700, 692), red);
    // The cleared band and its rule.
    EXPECT_EQ(splash.pixelColor(310, 420), QColor(20, 30, 40));
    EXPECT_EQ(splash.pixelColor(720, 475), QColor(Qt::white));

    // A small graphic keeps its size.
    EXPECT_EQ(vendorGraphicRect(QSize(100, 60)), QRect(670, 512, 100, 60));
}

TEST(SplashImage, LightVariantWithoutVendorIsPlainWhite)
{
    const QImage splash = composeSplashImage(false, QColor(20, 30, 40), "Corvane 1.0.0", QImage());
    EXPECT_EQ(splash.size(), splashImageSize);
    EXPECT_EQ(splash.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_EQ(splash.pixelColor(720, 600), QColor(Qt::white)) << "nothing in the vendor band";
}

// A vendor bundle's devices carry the vendor's picture: the first that
// decodes is the splash's vendor graphic; plain devices give none.
TEST(SplashImage, TheVendorGraphicComesFromAVendorBundlesDevices)
{
    QImage picture(64, 48, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    UserDevice plain, broken, vendor;
    broken.Settings.insert("VendorInfo", QJsonObject{{"device_png", "bm90IGEgcGljdHVyZQ=="}});
    vendor.Settings.insert("VendorInfo", QJsonObject{{"vendor_name", "Maker"}, {"device_png", imageToBase64Png(picture)}});
    EXPECT_TRUE(vendorSplashGraphic({&plain, &broken}).isNull());
    const QImage found = vendorSplashGraphic({&plain, &broken, &vendor});
    ASSERT_EQ(found.size(), picture.size());
    EXPECT_EQ(found.pixelColor(10, 10), QColor(Qt::blue));
    // And it is drawn on the splash in its band.
    const QImage splash = composeSplashImage(false, Qt::white, "Corvane", found);
    const QRect band = vendorGraphicRect(found.size());
    EXPECT_EQ(splash.pixelColor(band.center()), QColor(Qt::blue));
}
