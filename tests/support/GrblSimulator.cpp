#include "GrblSimulator.h"

#include "TestPaths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <unistd.h>

namespace {
QString buildScript()
{
    return testpaths::grblSimulatorSources() + QStringLiteral("/build");
}

QString buildOutput()
{
    return testpaths::buildFolder() + QStringLiteral("/grbl-sim");
}
} // namespace

GrblSimulator::GrblSimulator() = default;

GrblSimulator::~GrblSimulator()
{
    stop();
}

bool GrblSimulator::available(QString& why)
{
    if (QFileInfo(buildScript()).isExecutable())
        return true;
    why = QStringLiteral("the Grbl firmware simulator is not beside this checkout (%1); "
                         "set CORVANE_GRBL_SIM_DIR to its folder")
              .arg(testpaths::grblSimulatorSources());
    return false;
}

QString GrblSimulator::executable()
{
    return buildOutput() + QStringLiteral("/grbl/grbl-sim/grbl_sim.exe");
}

bool GrblSimulator::build(QString& error)
{
    QProcess make;
    make.setProcessChannelMode(QProcess::MergedChannels);
    make.start(buildScript(), {buildOutput()});
    if (!make.waitForFinished(300000) || make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0) {
        error = QString::fromLocal8Bit(make.readAll());
        return false;
    }
    if (!QFileInfo(executable()).isExecutable()) {
        error = QStringLiteral("no simulator at %1").arg(executable());
        return false;
    }
    return true;
}

QString GrblSimulator::devicePath() const
{
    return folder.filePath(QStringLiteral("ttyGRBL"));
}

bool GrblSimulator::start(int timeoutMs)
{
    stop();
    if (!folder.isValid())
        return false;
    socat = std::make_unique<QProcess>();
    // The firmware keeps its settings store ("EEPROM.DAT") in its working folder.
    socat->setWorkingDirectory(folder.path());
    socat->setStandardOutputFile(QProcess::nullDevice());
    socat->setStandardErrorFile(folder.filePath(QStringLiteral("serial.trace")));
    // -n: replies without the simulator's comment prefix; -s: the per-step
    // trace, not needed; -b: one line per planned block. The simulator polls
    // its input with select() but reads it through stdio, whose buffer would
    // hold the rest of a chunk until more bytes arrive (a board's UART has
    // no such buffer): stdbuf makes its input unbuffered.
    // Its timer and main loop are two threads that share the board's flags
    // unguarded: when the main loop is starved long enough for the stepper to
    // run dry, the stepper's "cycle stop" can be lost and the machine then
    // reports Run at a standstill for ever. Where allowed (as root, as in CI),
    // the simulator runs ahead of the other processes to keep that rare.
    const QString priority = ::geteuid() == 0 ? QStringLiteral("nice -n -10 ") : QString();
    const QString firmware = QStringLiteral("%1stdbuf -i0 -o0 %2 -n -s /dev/null -b %3")
                                 .arg(priority, executable(), folder.filePath(QStringLiteral("blocks.txt")));
    socat->start(QStringLiteral("socat"),
                 {QStringLiteral("-x"), QStringLiteral("PTY,link=%1,raw,echo=0").arg(devicePath()),
                  QStringLiteral("EXEC:\"%1\",pty,raw,echo=0").arg(firmware)});
    if (!socat->waitForStarted(timeoutMs))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (QFileInfo::exists(devicePath()))
            return true;
        if (socat->state() == QProcess::NotRunning)
            return false;
        QThread::msleep(10);
    }
    return false;
}

void GrblSimulator::stop()
{
    if (!socat)
        return;
    if (socat->state() != QProcess::NotRunning) {
        socat->terminate();
        if (!socat->waitForFinished(3000)) {
            socat->kill();
            socat->waitForFinished(3000);
        }
    }
    socat.reset();
}

// socat -x writes each transfer as a header line ("> " towards the firmware,
// "< " from it) followed by its bytes in hex.
void GrblSimulator::readTrace(QByteArray& toFirmware, QByteArray& fromFirmware) const
{
    QFile trace(folder.filePath(QStringLiteral("serial.trace")));
    if (!trace.open(QIODevice::ReadOnly))
        return;
    QByteArray* into = nullptr;
    for (const QByteArray& line : trace.readAll().split('\n')) {
        if (line.startsWith("> "))
            into = &toFirmware;
        else if (line.startsWith("< "))
            into = &fromFirmware;
        else if (line.startsWith(' ') && into)
            into->append(QByteArray::fromHex(line.simplified().replace(' ', QByteArray())));
    }
}

QString GrblSimulator::transcript(int lastTransfers) const
{
    QFile trace(folder.filePath(QStringLiteral("serial.trace")));
    if (!trace.open(QIODevice::ReadOnly))
        return QString();
    QStringList transfers;
    for (const QByteArray& line : trace.readAll().split('\n')) {
        if (line.startsWith("> ") || line.startsWith("< "))
            transfers.append(QString::fromLatin1(line.left(2)));
        else if (line.startsWith(' ') && !transfers.isEmpty())
            transfers.last() += QString::fromLatin1(
                QByteArray::fromHex(line.simplified().replace(' ', QByteArray())).toPercentEncoding(" $=:|<>.,?!~[]'()-"));
    }
    return transfers.mid(qMax(0, int(transfers.size()) - lastTransfers)).join('\n');
}

bool GrblSimulator::isRunning() const
{
    return socat && socat->state() != QProcess::NotRunning;
}

QByteArray GrblSimulator::sent() const
{
    QByteArray toFirmware, fromFirmware;
    readTrace(toFirmware, fromFirmware);
    return toFirmware;
}

QByteArray GrblSimulator::answered() const
{
    QByteArray toFirmware, fromFirmware;
    readTrace(toFirmware, fromFirmware);
    return fromFirmware;
}

QList<QByteArray> GrblSimulator::sentLines() const
{
    // The firmware takes realtime commands out of the byte stream before it
    // assembles a line: a status query may fall anywhere, also before a line.
    QByteArray stream = sent();
    stream.removeIf([](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return c == '?' || c == '!' || c == '~' || byte == 0x18 || byte >= 0x80;
    });
    QList<QByteArray> lines = stream.split('\n');
    for (QByteArray& line : lines)
        line = line.trimmed();
    return lines;
}

QString GrblSimulator::lineCount() const
{
    const qsizetype lines = sentLines().size() - 1; // what follows the last newline is no line yet
    qsizetype answers = 0;
    for (const QByteArray& reply : answered().split('\n')) {
        const QByteArray text = reply.trimmed();
        if (text == "ok" || text.startsWith("error:"))
            ++answers;
    }
    return QStringLiteral("%1 lines sent, %2 answered").arg(lines).arg(answers);
}

QList<GrblSimulator::Block> GrblSimulator::blocks() const
{
    QList<Block> result;
    QFile file(folder.filePath(QStringLiteral("blocks.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return result;
    // "x, y, z, entry speed squared", positions in steps.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(',');
        if (fields.size() < 4)
            continue;
        result.append({fields.at(0).trimmed().toDouble() / stepsPerMm, fields.at(1).trimmed().toDouble() / stepsPerMm,
                       fields.at(2).trimmed().toDouble() / stepsPerMm});
    }
    return result;
}
