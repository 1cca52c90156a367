#include "devicesettings/MotorTestRun.h"

#include "ClockedGalvo.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

// The motor test of the set-up dialogs on an injected clock: the move, the
// wait until idle or the limit, the pause, the move back, and the way out.

TEST(MotorTestRun, WaitLimitIsTheTurnAtFullSpeedInDoubles)
{
    struct Row {
        double steps, maxSpeed, accel;
        qint64 limit;
    } rows[] = {
        {5000, 3000, 100, 2116}, // 1666.67 + 200, cut, + 250
        {360, 360, 0, 1250},
        {1000000, 1, 0, 1000000250}, // eleven days, still a number
        {5000, 0, 100, 0},           // no speed: the wait is over at once
        {5000, -5, 100, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(MotorTestRun::waitLimitMs(r.steps, r.maxSpeed, r.accel), r.limit)
            << r.steps << " / " << r.maxSpeed;
}

TEST(MotorTestRun, MovesWaitsPausesAndMovesBack)
{
    struct Row {
        const char* name;
        int distance;
        qint64 idleAt;      // the motor stops reporting busy
        qint64 waitEndsAt;  // idle or the limit, whichever first
    } rows[] = {
        {"never idle: the limit", 5000, 1000000, 2116},
        {"reverse, never idle", -5000, 1000000, 2116},
        {"idle early", 5000, 300, 300},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClockedGalvo driver;
        driver.busyUntil = row.idleAt;
        MotorTestRun run(driver, [&driver] { return driver.now; });
        QSignalSpy finished(&run, &MotorTestRun::finished);
        ASSERT_TRUE(run.start({1, 200, 3000, 100, row.distance}, 2116));
        EXPECT_EQ(driver.moveTargets(), QList<int>{row.distance});
        EXPECT_EQ(driver.calls.first().args, (QVariantList{1, 200, 3000, 100, row.distance, true}));
        driver.now = row.waitEndsAt - 1;
        run.poll();
        driver.now = row.waitEndsAt;
        run.poll(); // the wait ends, the pause begins
        driver.now = row.waitEndsAt + MotorTestRun::pauseMs - 1;
        run.poll();
        EXPECT_EQ(driver.moveTargets().size(), 1);
        EXPECT_TRUE(run.running());
        driver.now = row.waitEndsAt + MotorTestRun::pauseMs;
        run.poll();
        EXPECT_EQ(driver.moveTargets(), (QList<int>{row.distance, -row.distance}));
        EXPECT_FALSE(run.running());
        EXPECT_EQ(finished.size(), 1);
    }
}

TEST(MotorTestRun, ARefusedMoveStartsNothingAndAbortStopsWithoutTheMoveBack)
{
    ClockedGalvo driver;
    MotorTestRun run(driver, [&driver] { return driver.now; });
    driver.motorAccepted = false;
    EXPECT_FALSE(run.start({0, 200, 3000, 100, 5000}, 2116));
    EXPECT_FALSE(run.running());

    driver.motorAccepted = true;
    driver.busyUntil = 100000;
    QSignalSpy finished(&run, &MotorTestRun::finished);
    ASSERT_TRUE(run.start({0, 200, 3000, 100, 5000}, 2116));
    driver.now = 50;
    run.poll();
    run.abort();
    EXPECT_FALSE(run.running());
    EXPECT_EQ(finished.size(), 1);
    driver.now = 100000;
    run.poll();
    EXPECT_EQ(driver.moveTargets(), (QList<int>{5000, 5000})); // the refused one, then the test's
    EXPECT_EQ(driver.ops().last(), "Stop");
}
