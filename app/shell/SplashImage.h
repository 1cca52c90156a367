#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QList>
#include <QString>

struct UserDevice;

// The start-up splash image, composed at the built-in artwork's size (1440 x
// 812) before it is scaled for the screen. Without the artwork in the
// resources a plain image carries the program mark and the display name. A
// vendor edition's graphic goes below the product artwork.

constexpr QSize splashImageSize(1440, 812);
constexpr QSize splashScreenSize(820, 462);

// background: the theme's window colour in the dark variant (white in the
// light one); vendor: the vendor graphic, or a null image.
QImage composeSplashImage(bool dark, const QColor& background, const QString& displayName, const QImage& vendor);
// Where a vendor graphic of this size is drawn: no taller than 180 pixels,
// centred on x 720, top at y 512.
QRect vendorGraphicRect(const QSize& vendorSize);
// The vendor graphic of an installed vendor bundle: the vendor's picture its
// devices carry ("device_png" of their "VendorInfo"), the first that decodes;
// a null image when no device came from a vendor bundle.
QImage vendorSplashGraphic(const QList<UserDevice*>& devices);
