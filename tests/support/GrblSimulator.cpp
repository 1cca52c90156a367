#include "GrblSimulator.h"

#include "TestPaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

#include <initializer_list>

#include <unistd.h>

namespace {
constexpr int buildTimeoutMs = 300000;

QString buildOutput()
{
    return testpaths::buildFolder() + QStringLiteral("/grbl-sim");
}

// The simulator's sources as built: a copy of the tools folder.
QString sourceCopy()
{
    return testpaths::buildFolder() + QStringLiteral("/grbl-sim-sources");
}

QString buildScript()
{
    return sourceCopy() + QStringLiteral("/build");
}

// One text edit of the copy: the plain text, found `count` times, and what replaces it.
struct SourceEdit {
    const char* plain;
    const char* replacement;
    int count;
};

// Applies the edits to one file of the copy; false, with `error`, when the
// file no longer holds a text as often as the edit expects.
bool editSource(const QString& relative, std::initializer_list<SourceEdit> edits, QString& error)
{
    const QString path = sourceCopy() + QLatin1Char('/') + relative;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    QByteArray text = file.readAll();
    file.close();
    for (const auto& [plain, replacement, count] : edits) {
        if (text.count(plain) != count) {
            error = QStringLiteral("%1 no longer holds \"%2\" %3 times").arg(path, QLatin1String(plain)).arg(count);
            return false;
        }
        text.replace(plain, replacement);
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) {
        error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

// On the board, the firmware's realtime flags are set and cleared with
// interrupts off, so the stepper's "cycle stop" and the main loop's clearing
// of a status-report request never overlap. The simulator runs the
// interrupts on a thread of their own and its interrupt switch stops nothing,
// so on a loaded machine a cycle stop could be written over and the machine
// then reported Run at a standstill for ever. Worse, the switch itself is a
// byte both threads save and restore: an interrupt handler (the serial
// reader's, on every "?") that saved it while the main loop had it off wrote
// "off" back after the main loop had switched it on again, and no interrupt,
// the stepper's included, ever ran again: Run at a standstill once more. The
// copy makes those few writes atomic, as they are on the board, and leaves
// the switch alone around them; the firmware is otherwise untouched.
bool makeFlagWritesAtomic(QString& error)
{
    // Each flag written once; each of the eight handlers saves, switches off
    // and restores the interrupt switch once.
    constexpr int flagHandlers = 8;
    return editSource(
        QStringLiteral("grbl/system.c"),
        {
            {"sys_rt_exec_state |= (mask);", "__atomic_fetch_or(&sys_rt_exec_state, (mask), __ATOMIC_SEQ_CST);", 1},
            {"sys_rt_exec_state &= ~(mask);",
             "__atomic_fetch_and(&sys_rt_exec_state, (uint8_t)~(mask), __ATOMIC_SEQ_CST);", 1},
            {"sys_rt_exec_motion_override |= (mask);",
             "__atomic_fetch_or(&sys_rt_exec_motion_override, (mask), __ATOMIC_SEQ_CST);", 1},
            {"sys_rt_exec_accessory_override |= (mask);",
             "__atomic_fetch_or(&sys_rt_exec_accessory_override, (mask), __ATOMIC_SEQ_CST);", 1},
            {"  uint8_t sreg = SREG;\n  cli();\n", "", flagHandlers},
            {"  SREG = sreg;\n", "", flagHandlers},
        },
        error);
}

#define RING_LOAD(index) "__atomic_load_n(&" index ", __ATOMIC_ACQUIRE)"
#define RING_STORE(index, value) "__atomic_store_n(&" index ", " value ", __ATOMIC_RELEASE);"

// The serial rings are shared the same way: the main loop fills the transmit
// ring and empties the receive ring, the interrupt thread the other way
// round, each side moving its own index after the byte and reading the other
// side's to see what is there. On the board an interrupt runs whole between
// two instructions of the main loop; here the two threads run at once, and
// with plain stores and loads nothing kept a byte's store before its index's,
// nor the index's load before the byte's: a line could be read with a byte
// of the ring's past in it. The copy moves each index with a release store
// and reads the other side's with an acquire load. The simulator's own
// receive-room check wrapped its index at the buffer's size where the ring
// holds one byte more, so it now and then read a byte into a full ring,
// which the firmware then dropped. And its transmit loop read the handler's
// "data register empty" switch, which the main loop and the handler both
// rewrite: a switch set again just after the ring ran empty sent the ring's
// stale bytes round once more. It now sends while the ring holds bytes.
bool orderTheSerialRings(QString& error)
{
    return editSource(
               QStringLiteral("grbl/serial.c"),
               {
                   {"  if (serial_rx_buffer_head >= rtail) { return(RX_BUFFER_SIZE - (serial_rx_buffer_head-rtail)); }\n"
                    "  return((rtail-serial_rx_buffer_head-1));",
                    "  uint8_t rhead = " RING_LOAD("serial_rx_buffer_head") ";\n"
                    "  if (rhead >= rtail) { return(RX_BUFFER_SIZE - (rhead-rtail)); }\n"
                    "  return((rtail-rhead-1));",
                    1},
                   {"  if (serial_rx_buffer_head >= rtail) { return(serial_rx_buffer_head-rtail); }\n"
                    "  return (RX_BUFFER_SIZE - (rtail-serial_rx_buffer_head));",
                    "  uint8_t rhead = " RING_LOAD("serial_rx_buffer_head") ";\n"
                    "  if (rhead >= rtail) { return(rhead-rtail); }\n"
                    "  return (RX_BUFFER_SIZE - (rtail-rhead));",
                    1},
                   {"  uint8_t ttail = serial_tx_buffer_tail;", "  uint8_t ttail = " RING_LOAD("serial_tx_buffer_tail") ";", 1},
                   {"  while (next_head == serial_tx_buffer_tail) {",
                    "  while (next_head == " RING_LOAD("serial_tx_buffer_tail") ") {", 1},
                   {"  serial_tx_buffer_head = next_head;", "  " RING_STORE("serial_tx_buffer_head", "next_head"), 1},
                   {"  serial_tx_buffer_tail = tail;", "  " RING_STORE("serial_tx_buffer_tail", "tail"), 1},
                   {"  if (tail == serial_tx_buffer_head) {", "  if (tail == " RING_LOAD("serial_tx_buffer_head") ") {", 1},
                   {"  if (serial_rx_buffer_head == tail) {", "  if (" RING_LOAD("serial_rx_buffer_head") " == tail) {", 1},
                   {"    serial_rx_buffer_tail = tail;", "    " RING_STORE("serial_rx_buffer_tail", "tail"), 1},
                   {"        if (next_head != serial_rx_buffer_tail) {",
                    "        if (next_head != " RING_LOAD("serial_rx_buffer_tail") ") {", 1},
                   {"          serial_rx_buffer_head = next_head;", "          " RING_STORE("serial_rx_buffer_head", "next_head"), 1},
                   {"  serial_rx_buffer_tail = serial_rx_buffer_head;",
                    "  " RING_STORE("serial_rx_buffer_tail", RING_LOAD("serial_rx_buffer_head")), 1},
               },
               error) &&
           editSource(QStringLiteral("grbl-sim/serial.c"),
                      {
                          // Declared as the firmware defines them.
                          {"extern volatile uint8_t serial_rx_buffer_head;", "extern uint8_t serial_rx_buffer_head;", 1},
                          {"//prototypes for overridden functions",
                           "extern uint8_t serial_tx_buffer_head;\nextern volatile uint8_t serial_tx_buffer_tail;\n\n"
                           "//prototypes for overridden functions",
                           1},
                          {"  while (UCSR0B & (1<<UDRIE0)){",
                           "  while (serial_tx_buffer_tail != " RING_LOAD("serial_tx_buffer_head") "){", 1},
                          {"  if (head==RX_BUFFER_SIZE) { head = 0; }\n  if (head!=serial_rx_buffer_tail) {",
                           "  if (head==RX_BUFFER_SIZE+1) { head = 0; }\n  if (head!=" RING_LOAD("serial_rx_buffer_tail") ") {", 1},
                      },
                      error);
}

#undef RING_LOAD
#undef RING_STORE

// The edits above, by number: a copy made under other edits is made afresh.
constexpr int kSourceEdits = 2;

// A fresh copy when there is none, the tools folder changed since, or the
// copy was edited otherwise.
bool prepareSources(QString& error)
{
    const QString stamp = sourceCopy() + QStringLiteral("/SOURCES");
    const QString editsStamp = sourceCopy() + QStringLiteral("/EDITS");
    const QFileInfo original(testpaths::grblSimulatorSources() + QStringLiteral("/SOURCES"));
    QFile edits(editsStamp);
    const bool editedAlike = edits.open(QIODevice::ReadOnly) && edits.readAll().trimmed() == QByteArray::number(kSourceEdits);
    edits.close();
    if (QFileInfo(stamp).exists() && QFileInfo(stamp).lastModified() >= original.lastModified() && editedAlike)
        return true;
    QDir(sourceCopy()).removeRecursively();
    QProcess copy;
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.start(QStringLiteral("cp"), {QStringLiteral("-r"), testpaths::grblSimulatorSources(), sourceCopy()});
    if (!copy.waitForFinished(60000) || copy.exitCode() != 0) {
        error = QString::fromLocal8Bit(copy.readAll());
        return false;
    }
    // Writable, whatever the tools folder's own modes.
    QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), sourceCopy()});
    if (!makeFlagWritesAtomic(error) || !orderTheSerialRings(error))
        return false;
    // Written last: a copy cut short is made afresh.
    if (!edits.open(QIODevice::WriteOnly | QIODevice::Truncate) || edits.write(QByteArray::number(kSourceEdits)) <= 0) {
        error = QStringLiteral("cannot write %1").arg(editsStamp);
        return false;
    }
    return true;
}
} // namespace

GrblSimulator::GrblSimulator() = default;

GrblSimulator::~GrblSimulator()
{
    stop();
}

bool GrblSimulator::available(QString& why)
{
    if (QFileInfo(testpaths::grblSimulatorSources() + QStringLiteral("/build")).isExecutable())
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
    return build(error, testpaths::buildFolder());
}

bool GrblSimulator::build(QString& error, const QString& lockFolder)
{
    // Tests run side by side, and each asks for the build: one copies and
    // builds at a time, the others then find it done (two copying into one
    // folder nested the second copy inside the first).
    const QString lockPath = lockFolder + QStringLiteral("/grbl-sim.lock");
    QLockFile lock(lockPath);
    lock.setStaleLockTime(0); // held as long as a build takes; a dead holder's lock is taken over
    if (!lock.tryLock(buildTimeoutMs)) {
        // Another account may not write the build folder: that is no wait for another test.
        error = lock.error() == QLockFile::LockFailedError
                    ? QStringLiteral("another test held the simulator's build for too long")
                    : QStringLiteral("cannot make the simulator's build lock %1 (%2): this account may not "
                                     "write there")
                          .arg(lockPath, lock.error() == QLockFile::PermissionError ? QStringLiteral("permission denied")
                                                                                    : QStringLiteral("unknown error"));
        return false;
    }
    if (!prepareSources(error))
        return false;
    QProcess make;
    make.setProcessChannelMode(QProcess::MergedChannels);
    make.start(buildScript(), {buildOutput()});
    if (!make.waitForFinished(buildTimeoutMs) || make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0) {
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
    // trace (-r: its interval), not needed unless asked for; -b: one line
    // per planned block. The simulator polls
    // its input with select() but reads it through stdio, whose buffer would
    // hold the rest of a chunk until more bytes arrive (a board's UART has
    // no such buffer): stdbuf makes its input unbuffered.
    // Its timer and main loop are two threads: when the main loop is starved
    // long enough, the stepper runs dry and the motion stalls for a moment,
    // as on a board whose planner falls behind (the realtime flags' writes
    // are atomic in our copy, see makeFlagWritesAtomic). Where allowed (as
    // root, as in CI), the simulator runs ahead of the other processes to
    // keep that rare.
    const QString priority = ::geteuid() == 0 ? QStringLiteral("nice -n -10 ") : QString();
    const QString steps = stepTraceSeconds > 0.0
                              ? QStringLiteral("-r %1 -s %2").arg(stepTraceSeconds).arg(folder.filePath(QStringLiteral("steps.txt")))
                              : QStringLiteral("-s /dev/null");
    const QString firmware = QStringLiteral("%1stdbuf -i0 -o0 %2 -n %3 -b %4")
                                 .arg(priority, executable(), steps, folder.filePath(QStringLiteral("blocks.txt")));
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

QList<double> GrblSimulator::stepTraceTimes() const
{
    QList<double> times;
    QFile file(folder.filePath(QStringLiteral("steps.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return times;
    // "   12.34567 x, y, z, power" while a block runs; "# block number n" between blocks.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QByteArray text = line.trimmed();
        if (text.isEmpty() || text.startsWith('#'))
            continue;
        bool ok = false;
        const double at = text.left(text.indexOf(' ')).toDouble(&ok);
        if (ok)
            times.append(at);
    }
    return times;
}
