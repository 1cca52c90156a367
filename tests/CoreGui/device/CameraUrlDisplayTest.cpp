#include "device/UserDeviceCamera.h"

#include <gtest/gtest.h>

// Camera addresses in text fields: the password is masked, and a committed
// text that still holds the mask keeps the stored password while the address
// keeps its origin (pointed at another host, port or scheme it has none).

TEST(CameraUrlDisplay, MasksOnlyThePassword)
{
    const struct {
        const char* url;
        const char* shown;
    } cases[] = {
        {"http://zelpt:zelpt@192.168.4.1:8091/?action=stream", "http://zelpt:****@192.168.4.1:8091/?action=stream"},
        {"http://viewer@10.0.0.5/", "http://viewer@10.0.0.5/"},
        {"http://10.0.0.5:8080/snap.jpg", "http://10.0.0.5:8080/snap.jpg"},
        {"rtsp://a:p%40ss@192.0.2.7/live", "rtsp://a:****@192.0.2.7/live"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cameraUrlForDisplay(QString::fromLatin1(c.url)), QString::fromLatin1(c.shown)) << c.url;
}

TEST(CameraUrlDisplay, CommittingTheMaskKeepsTheStoredPassword)
{
    const QString stored = QStringLiteral("http://zelpt:zelpt@192.168.4.1:8091/?action=stream");
    const struct {
        const char* typed;
        const char* committed;
    } cases[] = {
        {"http://zelpt:****@192.168.4.1:8091/?action=stream", "http://zelpt:zelpt@192.168.4.1:8091/?action=stream"},
        {"http://zelpt:****@192.168.4.1:8091/other", "http://zelpt:zelpt@192.168.4.1:8091/other"},
        {"HTTP://zelpt:****@192.168.4.1:8091/?action=stream", "http://zelpt:zelpt@192.168.4.1:8091/?action=stream"},
        {"http://zelpt:****@192.168.4.2:8091/?action=stream", "http://zelpt@192.168.4.2:8091/?action=stream"},
        {"http://zelpt:****@192.168.4.1:8092/?action=stream", "http://zelpt@192.168.4.1:8092/?action=stream"},
        {"https://zelpt:****@192.168.4.1:8091/?action=stream", "https://zelpt@192.168.4.1:8091/?action=stream"},
        {"http://zelpt:new@192.168.4.1:8091/?action=stream", "http://zelpt:new@192.168.4.1:8091/?action=stream"},
        {"http://192.168.4.1:8091/?action=stream", "http://192.168.4.1:8091/?action=stream"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(committedCameraUrl(QString::fromLatin1(c.typed), stored), QString::fromLatin1(c.committed)) << c.typed;
    EXPECT_EQ(committedCameraUrl(cameraUrlForDisplay(stored), stored), stored);
    EXPECT_EQ(committedCameraUrl(QStringLiteral("http://u:****@h/"), QStringLiteral("http://u:p%40ss@h/")),
              QStringLiteral("http://u:p%40ss@h/"));
}
