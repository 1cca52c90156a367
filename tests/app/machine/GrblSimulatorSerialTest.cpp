// The firmware simulator the tests drive takes every byte it is sent, however
// full its receive ring runs: a firmware row then fails only for what the
// program sends. Hundreds of "$G" lines written at once keep the ring full
// (each line's answer takes the main loop longer than the line takes to
// arrive), so its indexes go round it again and again; a byte the simulator
// read into a full ring, or a line read with a stale byte in it, shows as an
// error, a help text or a missing answer.
#include "GrblSimulator.h"
#include "PtyPeerFd.h"
#include "TestWaits.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>

#include <poll.h>
#include <unistd.h>

namespace {
constexpr int kLines = 300;

// Writes `out` and reads into `in` until `done` holds or the guard ends a hang.
bool exchange(int fd, const QByteArray& out, QByteArray& in, const std::function<bool()>& done)
{
    qsizetype written = 0;
    const QDeadlineTimer hang(kEventWaitMs);
    while (!done()) {
        if (hang.hasExpired())
            return false;
        pollfd ready{fd, short(POLLIN | (written < out.size() ? POLLOUT : 0)), 0};
        if (::poll(&ready, 1, 50) <= 0)
            continue;
        if ((ready.revents & POLLOUT) && written < out.size()) {
            const ssize_t n = ::write(fd, out.constData() + written, size_t(out.size() - written));
            written += n > 0 ? n : 0;
        }
        if (ready.revents & POLLIN) {
            char buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0)
                in.append(buffer, int(n));
        }
    }
    return true;
}
} // namespace

TEST(GrblSimulatorSerial, AFloodOfLinesIsTakenWhole)
{
    QString why;
    if (!GrblSimulator::available(why))
        GTEST_SKIP() << "Skipped: " << why.toStdString();
    ASSERT_TRUE(GrblSimulator::build(why)) << why.toStdString();
    GrblSimulator firmware;
    ASSERT_TRUE(firmware.start()) << "the firmware did not come up on its pty";
    const int fd = openRawPtyPeer(firmware.devicePath());
    ASSERT_GE(fd, 0);
    QByteArray answers;
    ASSERT_TRUE(exchange(fd, {}, answers, [&] { return answers.contains("for help]"); })) << "no greeting";
    answers.clear();

    // The last line's answer comes after every other's.
    const QByteArray flood = QByteArray("$G\n").repeated(kLines) + "$I\n";
    const bool answered = exchange(fd, flood, answers, [&] { return answers.contains("[OPT:") && answers.endsWith("ok\r\n"); });
    ::close(fd);
    ASSERT_TRUE(answered) << firmware.lineCount().toStdString();
    const QList<QByteArray> lines = answers.split('\n');
    qsizetype reports = 0;
    qsizetype oks = 0;
    for (const QByteArray& line : lines) {
        const QByteArray text = line.trimmed();
        EXPECT_FALSE(text.startsWith("error") || text.startsWith("[HLP:")) << "a line arrived broken: " << text.constData();
        reports += text.startsWith("[GC:") ? 1 : 0;
        oks += text == "ok" ? 1 : 0;
    }
    EXPECT_EQ(reports, kLines);
    EXPECT_EQ(oks, kLines + 1);
}
