#include "machine/MachineSounds.h"

#include "device/UserDevice.h"

#include <QJsonObject>
#include <QSoundEffect>

#include <optional>

#include <gtest/gtest.h>

namespace {

// Whether play() was asked of the sound: it then counts its loop to come,
// with or without an audio device to play it on.
bool soundAsked(const QSoundEffect& sound)
{
    return sound.loopsRemaining() > 0;
}

// The completion sound plays only for a device whose record asks for it.
TEST(MachineSounds, JobCompletionFollowsTheDeviceSetting)
{
    struct Case {
        const char* name;
        bool device;
        std::optional<QJsonValue> setting;
        bool plays;
    };
    const Case cases[] = {{"no device", false, std::nullopt, false},
                          {"device without the setting", true, std::nullopt, false},
                          {"setting off", true, QJsonValue(false), false},
                          {"setting on", true, QJsonValue(true), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachineSounds sounds;
        UserDevice record;
        if (c.setting)
            record.Settings.insert(QStringLiteral("PlayCompletionSound"), *c.setting);
        ASSERT_FALSE(soundAsked(sounds.jobCompleted()));
        sounds.jobFinished(c.device ? &record : nullptr);
        EXPECT_EQ(soundAsked(sounds.jobCompleted()), c.plays);
        EXPECT_FALSE(soundAsked(sounds.transferError()));
    }
}

TEST(MachineSounds, TransferFailurePlaysItsOwnSound)
{
    MachineSounds sounds;
    sounds.transferFailed();
    EXPECT_TRUE(soundAsked(sounds.transferError()));
    EXPECT_FALSE(soundAsked(sounds.jobCompleted()));
}

} // namespace
