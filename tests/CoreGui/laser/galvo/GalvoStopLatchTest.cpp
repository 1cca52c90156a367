// The galvo drivers' stop latch: when an abort counts as served and when a
// job counts as stopped.
#include "laser/galvo/GalvoStopLatch.h"

#include <gtest/gtest.h>

#include <functional>

TEST(GalvoStopLatch, AnAbortIsServedOnlyByAnIdleBoardAfterItWentOut)
{
    struct Case {
        const char* what;
        std::function<void(GalvoStopLatch&)> steps;
        bool owed;
        bool unresolved;
    };
    const Case cases[] = {
        {"asked, never sent: an idle board serves nothing",
         [](GalvoStopLatch& l) {
             l.requestAbort();
             EXPECT_FALSE(l.boardIdle());
         },
         true, false},
        {"sent, then the board idle: served",
         [](GalvoStopLatch& l) {
             l.requestAbort();
             l.abortSent();
             EXPECT_FALSE(l.boardIdle()) << "no job ran";
         },
         false, false},
        {"asked again after it went out: still owed, and due at once",
         [](GalvoStopLatch& l) {
             l.requestAbort();
             l.abortSent();
             EXPECT_FALSE(l.abortDue()) << "within the interval";
             l.requestAbort();
             EXPECT_TRUE(l.abortDue());
             l.boardIdle();
         },
         true, false},
        {"a job ended by the abort is reported stopped once",
         [](GalvoStopLatch& l) {
             l.jobStarted();
             l.requestAbort();
             l.abortSent();
             EXPECT_TRUE(l.boardIdle());
             EXPECT_FALSE(l.boardIdle());
         },
         false, false},
        {"a lost job is said once and stays unresolved",
         [](GalvoStopLatch& l) {
             l.jobStarted();
             EXPECT_TRUE(l.takeLoss());
             EXPECT_FALSE(l.takeLoss());
             EXPECT_TRUE(l.holdsBusy());
         },
         false, true},
        {"a job the board confirmed is over; a loss after it is not said",
         [](GalvoStopLatch& l) {
             l.jobStarted();
             l.jobEnded();
             EXPECT_FALSE(l.takeLoss());
             EXPECT_FALSE(l.holdsBusy());
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GalvoStopLatch latch;
        c.steps(latch);
        EXPECT_EQ(latch.abortOwed(), c.owed);
        EXPECT_EQ(latch.jobUnresolved(), c.unresolved);
    }
}
