#pragma once

#include "camera/wizards/NewCameraWizard.h"

#include "GlobalStateFixture.h"
#include "UsbCameraRig.h"

#include "player/StreamPlayer.h"

#include <QTest>

#include <memory>

// A new-camera wizard on a player of its own camera service, whose USB
// cameras are the fake backend's.
class NewCameraWizardRig : public GlobalStateFixture
{
protected:
    explicit NewCameraWizardRig(const QList<FakeCaptureBackend::Camera>& cameras) : rig(cameras) {}

    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        ASSERT_TRUE(rig.listed);
        player = std::make_shared<Vision::StreamPlayer>(rig.service, nullptr);
        wizard = std::make_unique<NewCameraWizard>(nullptr, player, rig.service);
    }
    void TearDown() override
    {
        wizard.reset();
        player.reset();
        GlobalStateFixture::TearDown();
    }
    template <class W>
    W* child(const char* name) const
    {
        return wizard->findChild<W*>(QLatin1String(name));
    }
    void showWizard()
    {
        wizard->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
    }

    UsbCameraRig rig;
    std::shared_ptr<Vision::StreamPlayer> player;
    std::unique_ptr<NewCameraWizard> wizard;
};
