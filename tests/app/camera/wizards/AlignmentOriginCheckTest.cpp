// The origin check before an alignment burn, against the fake Trocen
// controller where the controller is asked.
#include "CoreGui/laser/dsp/XorDspFixture.h"
#include "GlobalStateFixture.h"
#include "app/messages/MessageBoxDriver.h"

#include "camera/wizards/AlignmentOriginCheck.h"
#include "job/JobSettings.h"
#include "laser/dsp/Protocol_Topwisdom.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString cannotAlign = u"Cannot Align Camera"_s;
const QString setOrigin = u"Set Controller Origin Mode"_s;

class AlignmentOriginCheck : public GlobalStateFixture
{
protected:
    // Runs the check, closing (and noting) any box it shows.
    bool check(Protocol* driver, std::optional<int> mode)
    {
        MessageBoxDriver boxes({MessageBoxDriver::close(), MessageBoxDriver::close()});
        const bool passed = checkAlignmentOrigin(&parent, driver, mode);
        seen = boxes.seen();
        return passed;
    }
    QStringList titles() const
    {
        QStringList list;
        for (const auto& box : seen)
            list.append(box.title);
        return list;
    }

    QWidget parent;
    QList<MessageBoxDriver::SeenBox> seen;
};

TEST_F(AlignmentOriginCheck, StartFromModeAndTheTrocensOriginRegisterDecide)
{
    enum class Driver { None, Trocen, Topwisdom };
    enum class Register { Soft, User, Current, Silent };
    struct Case {
        const char* what;
        std::optional<int> mode;
        Driver driver;
        Register reg;
        bool passes;
        QString box;         // empty: none
        bool asksController;
    };
    const Case cases[] = {
        {"no main window", std::nullopt, Driver::Trocen, Register::User, true, {}, false},
        {"absolute coordinates", JobSettings::AbsoluteCoords, Driver::Trocen, Register::User, true, {}, false},
        {"absolute coordinates, no driver", JobSettings::AbsoluteCoords, Driver::None, Register::Soft, true, {}, false},
        {"current position", JobSettings::CurrentPosition, Driver::Trocen, Register::Soft, false, cannotAlign, false},
        {"user origin", JobSettings::UserOrigin, Driver::Trocen, Register::Soft, false, cannotAlign, false},
        {"controller setting, soft origin", JobSettings::ControllerSetting, Driver::Trocen, Register::Soft, true, {}, true},
        {"controller setting, user origin", JobSettings::ControllerSetting, Driver::Trocen, Register::User, false,
         setOrigin, true},
        {"controller setting, current position", JobSettings::ControllerSetting, Driver::Trocen, Register::Current,
         false, setOrigin, true},
        {"controller setting, unanswered", JobSettings::ControllerSetting, Driver::Trocen, Register::Silent, false,
         setOrigin, true},
        {"controller setting, another controller", JobSettings::ControllerSetting, Driver::Topwisdom, Register::Soft,
         false, cannotAlign, false},
        {"controller setting, no driver", JobSettings::ControllerSetting, Driver::None, Register::Soft, false,
         cannotAlign, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XorDspOverUdp<Protocol_Trocen> trocen(FakeXorDspController::Personality::Trocen);
        Protocol_Topwisdom topwisdom;
        // The mode stands in bits 1 and 2 of the register: 0 soft origin, 1 user origin, 2 current position.
        const qint32 values[] = {0x00, 0x02, 0x04, 0x00};
        trocen.fake.setRegister(FakeXorDspController::kOriginMode, values[int(c.reg)]);
        trocen.fake.setSilent(c.reg == Register::Silent);
        Protocol* driver = c.driver == Driver::Trocen ? static_cast<Protocol*>(&trocen.driver)
            : c.driver == Driver::Topwisdom           ? &topwisdom
                                                      : nullptr;

        EXPECT_EQ(check(driver, c.mode), c.passes);
        EXPECT_EQ(titles(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
        QTest::qWait(20); // a query in flight reaches the fake
        EXPECT_EQ(!trocen.fake.packets().isEmpty(), c.asksController);
    }
}

TEST_F(AlignmentOriginCheck, BoxesSayWhatToChange)
{
    EXPECT_FALSE(check(nullptr, JobSettings::UserOrigin));
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].text, u"Camera alignment requires the cut origin to be set to 'Absolute Coords'. Please change "
                            "the cut origin in the main window before continuing."_s);
    EXPECT_EQ(seen[0].parent, &parent);

    XorDspOverUdp<Protocol_Trocen> trocen(FakeXorDspController::Personality::Trocen);
    trocen.fake.setRegister(FakeXorDspController::kOriginMode, 0x02);
    EXPECT_FALSE(check(&trocen.driver, JobSettings::ControllerSetting));
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].text, u"Using the menu on your controller, set the origin mode to 'Soft Origin' before continuing"_s);
}

} // namespace
