#pragma once

#include <QString>

// A custom device picture from a PNG file, made square and ready for the
// device setting "DeviceIcon".
struct DeviceIconFile {
    enum Result { Ok, NotAnImage, TooSmall, TooLarge };
    static constexpr int minimumSide = 128;
    static constexpr int maximumSide = 1024;

    Result result = NotAnImage;
    QString base64; // the square PNG, Base64 (standard alphabet, padded)
};

// Reads the file. Its size is checked from the header before the pixels are
// decoded, so a huge picture costs no memory: no side above maximumSide, the
// longer side at least minimumSide. A picture that is not square is centred
// on a transparent square of its longer side.
DeviceIconFile readDeviceIconFile(const QString& path);
