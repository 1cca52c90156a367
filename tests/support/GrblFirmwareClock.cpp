#include "GrblFirmwareClock.h"

#include "TestPaths.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// The simulator's interval between position lines while a block runs (s).
const QString traceInterval = QStringLiteral("0.005");
// The wait for an answer between status queries.
constexpr int statusPollMs = 50;

QString executable()
{
    return testpaths::buildFolder() + QStringLiteral("/grbl-sim/grbl/grbl-sim/grbl_sim.exe");
}

struct TraceLine {
    double time = 0.0;
    QByteArray position;
};

std::optional<TraceLine> traceLine(const QByteArray& line)
{
    // "    1.03118 0, 250, 0, 0": the simulated time, then the steps of each axis.
    const QByteArray text = line.trimmed();
    const qsizetype blank = text.indexOf(' ');
    if (text.isEmpty() || text.startsWith('#') || blank < 0)
        return std::nullopt;
    bool ok = false;
    const double time = text.left(blank).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    const QList<QByteArray> axes = text.mid(blank + 1).split(',');
    if (axes.size() < 3)
        return std::nullopt;
    return TraceLine{time, axes.mid(0, 3).join(',')};
}

// From the first position line of the first block to the line where the head
// last arrived somewhere new: the simulator prints the positions every
// interval while a block runs and once more when each block ends.
std::optional<double> motionSeconds(const QByteArray& trace)
{
    std::optional<double> start;
    std::optional<TraceLine> last;
    double arrived = 0.0;
    bool inBlock = false;
    for (const QByteArray& line : trace.split('\n')) {
        if (line.startsWith("# block")) {
            inBlock = true;
            continue;
        }
        const std::optional<TraceLine> at = traceLine(line);
        if (!at)
            continue;
        if (inBlock && !start)
            start = at->time;
        if (!last || at->position != last->position)
            arrived = at->time;
        last = at;
    }
    if (!start)
        return std::nullopt;
    return arrived - *start;
}

} // namespace

QMap<int, float> GrblFirmwareRun::listedSettings() const
{
    static const QRegularExpression setting(QStringLiteral("^\\$(\\d+)=([-0-9.]+)\\s*$"));
    QMap<int, float> listed;
    for (const QByteArray& line : answers.split('\n')) {
        const QRegularExpressionMatch m = setting.match(QString::fromLatin1(line));
        if (m.hasMatch())
            listed.insert(m.captured(1).toInt(), m.captured(2).toFloat());
    }
    return listed;
}

namespace {

// Every line of the program is answered ("ok" or "error:"), the "$$" listing's among them.
qsizetype answerCount(const QByteArray& answers)
{
    qsizetype count = 0;
    for (const QByteArray& line : answers.split('\n')) {
        const QByteArray text = line.trimmed();
        count += text == "ok" || text.startsWith("error:") ? 1 : 0;
    }
    return count;
}

// Reads what the firmware answers until `done` holds or the deadline passes.
bool readUntil(QProcess& firmware, QByteArray& answers, const QDeadlineTimer& deadline,
               const std::function<bool()>& done)
{
    while (!done()) {
        if (deadline.hasExpired() || firmware.state() != QProcess::Running)
            return false;
        firmware.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), statusPollMs)));
        answers += firmware.readAllStandardOutput();
    }
    return true;
}

} // namespace

GrblFirmwareRun runOnGrblFirmware(const QByteArray& program, int timeoutMs)
{
    GrblFirmwareRun run;
    QTemporaryDir folder;
    if (!folder.isValid()) {
        run.error = QStringLiteral("no temporary folder");
        return run;
    }
    const QString trace = folder.filePath(QStringLiteral("steps.txt"));
    QProcess firmware;
    // It keeps its settings store ("EEPROM.DAT") in its working folder.
    firmware.setWorkingDirectory(folder.path());
    // -n: replies without a comment prefix; -r and -s: the positions by the
    // simulated clock; -b: no block log. It reads its input through stdio,
    // which would hold bytes back (stdbuf). Where allowed (as root, as in
    // CI) it runs ahead of the other processes, so that its stepper rarely
    // runs dry.
    QStringList command{QStringLiteral("stdbuf"), QStringLiteral("-i0"), QStringLiteral("-o0"), executable(),
                        QStringLiteral("-n"), QStringLiteral("-r"), traceInterval, QStringLiteral("-s"), trace,
                        QStringLiteral("-b"), QStringLiteral("/dev/null")};
    if (::geteuid() == 0)
        command = QStringList{QStringLiteral("nice"), QStringLiteral("-n"), QStringLiteral("-10")} + command;
    firmware.start(command.takeFirst(), command);
    if (!firmware.waitForStarted(timeoutMs)) {
        run.error = QStringLiteral("the firmware did not start: %1").arg(firmware.errorString());
        return run;
    }
    // One line at a time, each after the answer to the one before: the
    // simulator's serial ring may drop bytes of a stream that fills it.
    // Its input stays open until the machine is idle: at the end of its input
    // it quits as soon as it is idle, with moves still planned but not started.
    const QDeadlineTimer deadline(timeoutMs);
    QList<QByteArray> lines = program.split('\n');
    lines.removeLast(); // what follows the last newline is no line
    bool idle = true;
    for (qsizetype sent = 0; sent < lines.size() && idle; ++sent) {
        firmware.write(lines.at(sent) + '\n');
        idle = readUntil(firmware, run.answers, deadline, [&] { return answerCount(run.answers) > sent; });
    }
    while (idle) {
        const qsizetype asked = run.answers.size();
        firmware.write("?");
        if (!readUntil(firmware, run.answers, deadline, [&] { return run.answers.indexOf('>', asked) >= 0; }))
            idle = false;
        else if (run.answers.indexOf("<Idle", asked) >= 0)
            break;
    }
    firmware.closeWriteChannel();
    if (!idle || !firmware.waitForFinished(int(std::max<qint64>(deadline.remainingTime(), 1)))) {
        firmware.kill();
        firmware.waitForFinished(3000);
        run.error = QStringLiteral("the firmware did not finish the program within %1 ms; it answered:\n%2")
                        .arg(timeoutMs)
                        .arg(QString::fromLatin1(run.answers));
        return run;
    }
    run.answers += firmware.readAllStandardOutput();
    QFile steps(trace);
    if (steps.open(QIODevice::ReadOnly))
        run.motionSeconds = motionSeconds(steps.readAll()).value_or(0.0);
    run.ran = true;
    return run;
}
