#pragma once

#include <QImage>
#include <QString>

// A camera's list picture from a chosen image file: at least 128 and at most
// 1024 pixels each way, made square on a transparent canvas with the picture
// centred, stored as PNG in Base64 text.
struct CameraIconImage {
    static constexpr int minimumSide = 128;
    static constexpr int maximumSide = 1024;

    QString base64; // empty when refused
    QString error;  // the message box text when refused

    static CameraIconImage fromFile(const QString& path);
    static CameraIconImage fromImage(const QImage& image);
    // The square canvas of side max(width, height) with the picture centred.
    static QImage squared(const QImage& image);
};
