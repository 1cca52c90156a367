#include "service/FindCameraDevice.h"

#include "cameras/VisionDevice.h"
#include "device/UserDeviceCamera.h"
#include "sources/VisionSourceList.h"

#include "FakeVisionDeviceSource.h"

#include <gtest/gtest.h>

namespace {

struct MatchCase {
    const char* what;
    const char* id;
    const char* name;
    QJsonObject switches;
    const char* expected; // the found device's name, or "" for none
};

TEST(FindCameraDevice, MatchesARecordByIdThenByNameAsItsSwitchesSay)
{
    VisionSourceList list;
    auto* source = new FakeVisionDeviceSource;
    list.addSource(source);
    source->plugIn("usb:front", "Front");
    source->plugIn("USB:Front", "Exact");
    source->plugIn("usb:side", "Side");

    const MatchCase cases[] = {
        {"an exact id", "USB:Front", "Side", {}, "Exact"},
        {"an id only of other letter case", "usb:FRONT", "Side", {}, "Front"},
        {"an id not present, then the name", "usb:gone", "side", {}, "Side"},
        {"MatchById false: by name", "usb:front", "Side", {{"MatchById", false}}, "Side"},
        {"MatchById not a boolean false: by id", "usb:front", "Side", {{"MatchById", 0}}, "Front"},
        {"MatchByName false: by id only", "usb:gone", "Side", {{"MatchByName", false}}, ""},
        {"both false: nothing", "usb:front", "Side", {{"MatchById", false}, {"MatchByName", false}}, ""},
        {"no id and no name: nothing", "", "", {}, ""},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        UserDeviceCamera camera;
        camera.setLastCamera(c.id, c.name);
        for (auto it = c.switches.begin(); it != c.switches.end(); ++it)
            camera.json.insert(it.key(), it.value());
        const auto found = findCameraDevice(list, camera);
        EXPECT_EQ(found ? found->name() : QString(), QString::fromLatin1(c.expected));
    }
}

TEST(FindCameraDevice, WithoutARecordFindsNothing)
{
    EXPECT_FALSE(findCameraDevice(std::shared_ptr<UserDeviceCamera>()));
}

} // namespace
