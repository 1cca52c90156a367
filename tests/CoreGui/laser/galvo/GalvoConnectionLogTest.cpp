// The USB galvo workers' debug log while no board answers: the connection
// attempt is written once per disconnection, not twice a second.
#include "CoreGui/laser/galvo/Ez3BoardFixture.h"

#include "MessageCapture.h"
#include "base/DebugLogFlag.h"

#include <gtest/gtest.h>

namespace {

// The debug flag on for one scope.
struct GalvoDebugLogOn {
    GalvoDebugLogOn() { setDebugLogFlag(true); }
    ~GalvoDebugLogOn() { setDebugLogFlag(false); }
};

template <typename Run>
void attemptsAreLoggedOncePerDisconnection()
{
    const GalvoDebugLogOn debug;
    MessageCapture log;
    const QString attempt = QStringLiteral("Attempting connection...");
    auto attemptsLogged = [&] { return int(log.messages().filter(attempt).size()); };
    auto listings = [](Run& run) {
        const std::lock_guard guard(run.usb->lock);
        return run.usb->listings;
    };
    Run run;
    run.board->unplug();
    ASSERT_TRUE(run.driver.Connect());
    ASSERT_TRUE(waitUntil([&] { return listings(run) >= 3; }, 10000)) << "three attempts to open it";
    EXPECT_EQ(attemptsLogged(), 1);
    run.board->replug();
    ASSERT_TRUE(run.waitIdle(20000));
    run.board->unplug();
    const int before = listings(run);
    ASSERT_TRUE(waitUntil([&] { return listings(run) >= before + 3; }, 10000));
    EXPECT_EQ(attemptsLogged(), 2) << "once more after the board went";
    EXPECT_TRUE(log.messages().filter(QStringLiteral("Attemping")).isEmpty());
}

} // namespace

TEST(GalvoConnectionLog, JczWritesTheAttemptOncePerDisconnection)
{
    attemptsAreLoggedOncePerDisconnection<JczBoardRun>();
}

TEST(GalvoConnectionLog, Ez3WritesTheAttemptOncePerDisconnection)
{
    attemptsAreLoggedOncePerDisconnection<Ez3BoardRun>();
}
