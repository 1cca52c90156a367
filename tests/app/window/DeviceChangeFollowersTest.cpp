// The controllers follow the machine session's device change from their own
// constructors: whichever is built first, each reacts, with no window
// routing the change to them, whether a feature announced the change or the
// core sent it as its application event (translated once, LaserEventSignals).
#include "window/UnitControls.h"
#include "window/WindowTitle.h"

#include "app/PreferencesFixture.h"
#include "app/context/FakeAppContext.h"
#include "base/LaserEvent.h"
#include "context/MachineSession.h"
#include "mainwindow/LaserEventSignals.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "move/MoveLaserWidget.h"
#include "widgets/QNumEntry.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolBar>
#include <QWidget>

#include <memory>

namespace {

constexpr int inches = 2; // in, in/s

class DeviceChangeFollowers : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        document.fileName = QStringLiteral("/tmp/plate.cvp");
        context.openProject = &document;
        device.DisplayName = QStringLiteral("Shop laser");
    }

    std::unique_ptr<UnitControls> makeUnits()
    {
        return std::make_unique<UnitControls>(
            context,
            UnitControls::Widgets{&bar, &speed, &speedLabel, &interval, &intervalLabel, &support, &supportLabel,
                                  &material, &materialLabel, &radius, {}, &move, {}},
            initializing);
    }

    ProjectDocument document;
    UserDevice device;
    FakeAppContext context{SessionState::Own};
    QWidget window;
    QToolBar bar;
    QDoubleSpinBox speed, support, material;
    QLabel speedLabel, intervalLabel, supportLabel, materialLabel;
    QNumEntry interval, radius;
    MoveLaserWidget move{context.machine(), context.project(), nullptr};
    bool initializing = false;
};

} // namespace

TEST_F(DeviceChangeFollowers, TitleAndUnitsFollowADeviceChangeWhicheverIsBuiltFirst)
{
    LaserEventSignals translation(context.project(), context.machine());
    for (const auto& [titleFirst, fromCore] : {std::pair{true, false}, std::pair{false, false},
                                               std::pair{true, true}, std::pair{false, true}}) {
        SCOPED_TRACE(fromCore ? "the core's event" : "the session's signal");
        std::unique_ptr<WindowTitle> title;
        std::unique_ptr<UnitControls> units;
        if (titleFirst)
            title = std::make_unique<WindowTitle>(context, window);
        units = makeUnits();
        if (!titleFirst)
            title = std::make_unique<WindowTitle>(context, window);
        context.device = nullptr;
        prefs->setDefaultUnits(0);
        units->update();
        window.setWindowTitle(QString());
        ASSERT_FALSE(units->inButton()->isChecked());

        // Another machine, whose units are inches.
        context.device = &device;
        prefs->setDefaultUnits(inches);
        if (fromCore)
            EXPECT_TRUE(translation.announce(LaserEvent(LE_SettingsChanged)));
        else
            emit context.machine().deviceChanged();
        EXPECT_EQ(window.windowTitle(), "plate - Shop laser") << "title built first: " << titleFirst;
        EXPECT_TRUE(units->inButton()->isChecked()) << "title built first: " << titleFirst;
    }
}
