#include "frames/MediaPixelFormat.h"

#include <array>
#include <utility>

MediaPixelFormat mediaPixelFormat(const QString& subtype)
{
    // A constant table: nothing to build or guard between threads.
    constexpr std::array<std::pair<const char*, MediaPixelFormat>, 8> table{{
        {"JPEG", MediaPixelFormat::Jpeg},
        {"MJPG", MediaPixelFormat::Jpeg},
        {"NV12", MediaPixelFormat::Nv12},
        {"UYVY", MediaPixelFormat::Uyvy},
        {"YUYV", MediaPixelFormat::Yuy2},
        {"YUY2", MediaPixelFormat::Yuy2},
        {"L8", MediaPixelFormat::L8},
        {"BGRA", MediaPixelFormat::Bgra},
    }};
    for (const auto& [text, format] : table) {
        if (subtype == QLatin1String(text))
            return format;
    }
    return MediaPixelFormat::Unknown;
}
