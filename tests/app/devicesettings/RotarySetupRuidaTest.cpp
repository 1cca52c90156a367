#include "CoreGui/laser/dsp/RuidaFixture.h"
#include "app/PreferencesFixture.h"

#include "devicesettings/RotarySetupDialog.h"

#include "base/DisplayUnits.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

// The gantry rotary set-up on the real Ruida driver over its fake controller
// (loopback): a controller that turns its rotary on U refuses the Y axis,
// and nothing of it reaches the registers.

namespace {

constexpr qint32 uRotaryModel = 0x65170000; // model 6, rotary on U

using RotarySetupRuida = PreferencesFixture;

} // namespace

TEST_F(RotarySetupRuida, AUModelRefusesYAndItsRegistersStay)
{
    ConnectedRuida ruida(uRotaryModel);
    ruida.fake.setRegister(0x0226, 0x4);
    ruida.fake.setRegister(0x021F, 5000000);
    ruida.fake.setRegister(0x0221, 60000);
    RotarySetupDialog dialog(controlUnits());
    dialog.device = &ruida.record;
    dialog.driver = &ruida.driver;
    dialog.show();
    auto* status = dialog.findChild<QLabel*>(QStringLiteral("lblStatus"));
    ASSERT_EQ(status->text(), "Settings read from controller successfully");
    auto* u = dialog.findChild<QRadioButton*>(QStringLiteral("rb_AxisAU"));
    auto* y = dialog.findChild<QRadioButton*>(QStringLiteral("rb_AxisY"));
    EXPECT_TRUE(u->isChecked());
    EXPECT_FALSE(y->isEnabled());
    // A form left on Y (the controller's model changed since it was read).
    y->setChecked(true);
    ruida.fake.clearRecord();
    dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(status->text(), "Error: Settings could not be written to controller");
    EXPECT_EQ(ruida.fake.registerValue(0x0226), 0x4);
    EXPECT_EQ(ruida.fake.registerValue(0x021F), 5000000);
    EXPECT_EQ(ruida.fake.registerValue(0x0221), 60000);
    EXPECT_TRUE(ruida.fake.commands().isEmpty());
}
