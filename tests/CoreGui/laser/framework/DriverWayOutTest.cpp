// The way out of any driver: the abort first, whatever the driver believes,
// then a bounded wait, then the abort byte once more for a driver still not
// free. A scripted driver records what the way out asked of it, in order.
#include "laser/framework/DriverWayOut.h"
#include "laser/framework/Protocol_Dummy.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

class WayOutDriver : public Protocol_Dummy
{
public:
    // What the driver does with a Stop: how many polls it stays busy (-1: for good).
    int busyPollsAfterStop = 0;
    bool connected = true;
    bool busyBeforeStop = false;
    bool stopCarries = true;
    QStringList calls;

    bool Stop() override
    {
        calls << QStringLiteral("Stop");
        stopped = true;
        return stopCarries;
    }
    bool AbortAtOnce() override
    {
        calls << QStringLiteral("AbortAtOnce");
        return true;
    }
    bool IsBusy() override
    {
        if (!stopped)
            return busyBeforeStop;
        if (busyPollsAfterStop < 0)
            return true;
        return busyPollsAfterStop-- > 0;
    }
    bool IsConnected() override { return connected; }

private:
    bool stopped = false;
};

} // namespace

TEST(DriverWayOut, TheAbortGoesFirstWhateverTheDriverBelievesThenTheWait)
{
    const struct {
        const char* name;
        bool busyBeforeStop;
        int busyPollsAfterStop;
        bool connected;
        bool atRest;
        QStringList calls;
    } cases[] = {
        {"idle, nothing runs", false, 0, true, true, {"Stop"}},
        {"a job that ends a few polls after its Stop", true, 3, true, true, {"Stop"}},
        {"a controller that never frees the driver", true, -1, true, false, {"Stop", "AbortAtOnce"}},
        {"a link that is gone", true, -1, false, true, {"Stop"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WayOutDriver driver;
        driver.busyBeforeStop = c.busyBeforeStop;
        driver.busyPollsAfterStop = c.busyPollsAfterStop;
        driver.connected = c.connected;
        EXPECT_EQ(DriverWayOut({60, 5}).abortThenWait(driver), c.atRest);
        EXPECT_EQ(driver.calls, c.calls);
    }
}
