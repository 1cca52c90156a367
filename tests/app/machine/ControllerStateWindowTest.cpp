// The laser panel's state line against a GRBL controller's own reports: an
// alarm, a feed hold and an open door show as the controller names them (not
// "Ready"), and the alarm's lock is offered for clearing with "$X".
#include "app/job/JobWindowFixture.h"

#include "move/LaserStatus.h"

#include <QLabel>
#include <QPushButton>

namespace {

class ControllerStateWindow : public JobWindowFixture
{
protected:
    // The state line once a poll has shown the report that starts with word.
    bool lineShows(const QString& word)
    {
        LaserStatus* line = form().lsLaserStatus;
        return waitUntil(
            [&] {
                windowParts(*window).uiTimerTick();
                return line->statusLabel()->text().startsWith(word);
            },
            5000);
    }
};

} // namespace

TEST_F(ControllerStateWindow, AlarmHoldAndDoorShowAsReportedAndTheAlarmOffersItsUnlock)
{
    connectGrbl();
    LaserStatus* line = form().lsLaserStatus;
    ASSERT_TRUE(lineShows(QStringLiteral("Ready")));
    EXPECT_FALSE(line->unlockButton()->isVisibleTo(line));

    fake.setStatusReport("<Alarm|MPos:0.000,0.000,0.000|FS:0,0>");
    ASSERT_TRUE(lineShows(QStringLiteral("Alarm"))) << line->statusLabel()->text().toStdString();
    ASSERT_TRUE(line->unlockButton()->isVisibleTo(line)) << "the lock is offered for clearing";
    line->unlockButton()->click();
    EXPECT_TRUE(fake.waitForLine("$X", kEventWaitMs));

    const struct {
        QByteArray report;
        const char* word;
    } others[] = {
        {"<Hold:0|MPos:0.000,0.000,0.000|FS:0,0>", "Hold"},
        {"<Door:1|MPos:0.000,0.000,0.000|FS:0,0>", "Door"},
        {"<Idle|MPos:0.000,0.000,0.000|FS:0,0>", "Ready"},
    };
    for (const auto& state : others) {
        SCOPED_TRACE(state.word);
        fake.setStatusReport(state.report);
        EXPECT_TRUE(lineShows(QString::fromLatin1(state.word))) << line->statusLabel()->text().toStdString();
        EXPECT_FALSE(line->unlockButton()->isVisibleTo(line)) << "only an alarm locks the controller";
    }
}
