#include "FakeGcodeController.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cctype>
#include <chrono>

namespace {
const QByteArray grblWelcome("Grbl 1.1h ['$' for help]");

// Grbl 1.1h's defaults, as it lists them after restoring them.
const QList<std::pair<int, QByteArray>> stockGrblSettings = {
    {0, "10"},       {1, "25"},        {2, "0"},         {3, "0"},         {4, "0"},         {5, "0"},
    {6, "0"},        {10, "1"},        {11, "0.010"},    {12, "0.002"},    {13, "0"},        {20, "0"},
    {21, "0"},       {22, "0"},        {23, "0"},        {24, "25.000"},   {25, "500.000"},  {26, "250"},
    {27, "1.000"},   {30, "1000"},     {31, "0"},        {32, "0"},        {100, "250.000"}, {101, "250.000"},
    {102, "250.000"}, {110, "500.000"}, {111, "500.000"}, {112, "500.000"}, {120, "10.000"},  {121, "10.000"},
    {122, "10.000"}, {130, "200.000"}, {131, "200.000"}, {132, "200.000"}};
} // namespace

FakeGcodeController::FakeGcodeController(Firmware kind) : firmware(kind)
{
    if (firmware == Firmware::Grbl) {
        welcome = grblWelcome;
        statusReport = "<Idle|MPos:0.000,0.000,0.000|FS:0,0>";
        replies.insert("$I", {"[VER:1.1h.20190825:]", "[OPT:VNM,35,255]", "ok"});
        grblSettings = {{0, "10"}, {32, "1"}, {100, "80.000"}, {110, "5000.000 (x max rate, mm/min)"}};
        replies.insert("$#", {"[G54:0.000,0.000,0.000]", "[G28:0.000,0.000,0.000]", "[TLO:0.000]",
                              "[PRB:0.000,0.000,0.000:0]", "ok"});
        replies.insert("$X", {"[MSG:Caution: Unlocked]", "ok"});
    } else if (firmware == Firmware::XTool) {
        statusReport = "<Idle|MPos:0.000,0.000,0.000|FS:0,0>";
        setModelName("xTool D1Pro");
        replies.insert("M2002", {});
    } else {
        welcome = "start";
        statusReport = "X:0.00 Y:0.00 Z:0.00 E:0.00 Count X:0 Y:0 Z:0";
        replies.insert("M114", {statusReport, "ok"});
        replies.insert("M503 S0", {"echo:; Linear Units:", "echo:  G21 ; (mm)", "echo:; Steps per unit:",
                                   "echo: M92 X80.00 Y80.00 Z400.00 E93.00", "echo:; Maximum feedrates (units/s):",
                                   "echo:  M203 X300.00 Y300.00 Z5.00 E25.00",
                                   "echo:; Maximum Acceleration (units/s2):",
                                   "echo:  M201 X3000.00 Y3000.00 Z100.00 E10000.00",
                                   "echo:; Acceleration (units/s2): P<print_accel> R<retract_accel> T<travel_accel>",
                                   "echo:  M204 P3000.00 R3000.00 T3000.00", "echo:; Home offset:",
                                   "echo:  M206 X0.00 Y0.00 Z0.00", "ok"});
    }
}

FakeGcodeController::~FakeGcodeController() { stop(); }

void FakeGcodeController::useStockGrbl(int answerLagMs)
{
    std::lock_guard lock(mutex);
    stockGrbl = true;
    firstAnswerLagMs = answerLagMs;
    grblSettings.clear();
    for (const auto& [number, value] : stockGrblSettings)
        grblSettings.insert(number, value);
    statusReport = "<Idle|MPos:0.000,0.000,0.000|FS:0,0|Pn:PXYZRHS>";
    stockReports = {};
    replies.insert("$I", {"[VER:1.1h.20190830:]", "[OPT:V,15,128]", "ok"});
    replies.insert("$H", {"error:5"});
}

bool FakeGcodeController::start()
{
    if (!pty.start() || !peer.open(pty.peerPath()))
        return false;
    clock.start();
    if (stockGrbl) {
        QList<QByteArray> boot{"error:7"};
        boot << grblSettingsDump();
        boot.removeLast(); // the listing of a restore ends without "ok"
        boot << QByteArray() << welcome;
        welcomed = true;
        write(boot);
    }
    stopping.store(false);
    server = std::thread([this] { serve(); });
    return true;
}

void FakeGcodeController::stop()
{
    stopping.store(true);
    if (server.joinable())
        server.join();
    peer.close();
    pty.stop();
}

void FakeGcodeController::unplug()
{
    stopping.store(true);
    if (server.joinable())
        server.join();
    peer.close();
    pty.stop();
    std::lock_guard lock(mutex);
    welcomed = false;
    partial.clear();
}

bool FakeGcodeController::replug()
{
    if (!pty.start() || !peer.open(pty.peerPath()))
        return false;
    stopping.store(false);
    server = std::thread([this] { serve(); });
    return true;
}

void FakeGcodeController::setWelcome(const QByteArray& line)
{
    std::lock_guard lock(mutex);
    welcome = line;
}

void FakeGcodeController::setStatusReport(const QByteArray& line)
{
    std::lock_guard lock(mutex);
    statusReport = line;
}

void FakeGcodeController::setStatusReportCycle(const QList<QByteArray>& lines)
{
    std::lock_guard lock(mutex);
    statusCycle = lines;
    statusCycleAt = 0;
}

void FakeGcodeController::setReply(const QByteArray& command, const QList<QByteArray>& lines)
{
    std::lock_guard lock(mutex);
    replies.insert(command, lines);
}

void FakeGcodeController::sendLines(const QList<QByteArray>& lines) { write(lines); }

void FakeGcodeController::setReceiveBuffer(int capacity, int intervalMs)
{
    std::lock_guard lock(mutex);
    bufferCapacity = capacity;
    lineIntervalMs = intervalMs;
    nextTakeAt = 0;
    // GRBL reports its receive buffer in the third field of "[OPT:", and a
    // sender sizes its character counting from it.
    if (firmware == Firmware::Grbl && capacity > 0)
        replies.insert("$I", {"[VER:1.1h.20190825:]", "[OPT:VNM,35," + QByteArray::number(capacity) + "]", "ok"});
}

void FakeGcodeController::setGrblSetting(int number, const QByteArray& value)
{
    std::lock_guard lock(mutex);
    grblSettings.insert(number, value);
}

QByteArray FakeGcodeController::grblSetting(int number) const
{
    std::lock_guard lock(mutex);
    return grblSettings.value(number);
}

void FakeGcodeController::setLinkRate(int bytesPerSecond)
{
    std::lock_guard lock(mutex);
    linkRate = bytesPerSecond;
}

int FakeGcodeController::overflowBytes() const
{
    std::lock_guard lock(mutex);
    return overflow;
}

int FakeGcodeController::maxBuffered() const
{
    std::lock_guard lock(mutex);
    return maxFill;
}

int FakeGcodeController::bufferedLines() const
{
    std::lock_guard lock(mutex);
    return int(buffered.size());
}

qint64 FakeGcodeController::starvedMs() const
{
    std::lock_guard lock(mutex);
    return starved;
}

int FakeGcodeController::starvedSpells() const
{
    std::lock_guard lock(mutex);
    return spellsStarved;
}

qint64 FakeGcodeController::longestStarvedMs() const
{
    std::lock_guard lock(mutex);
    return longestStarved;
}

int FakeGcodeController::linesFrom(qint64 since) const
{
    std::lock_guard lock(mutex);
    return int(std::count_if(receivedAt.begin(), receivedAt.end(), [since](qint64 at) { return at >= since; }));
}

QList<qint64> FakeGcodeController::answerTimes(const QByteArray& line) const
{
    std::lock_guard lock(mutex);
    return answeredAt.value(line);
}

QList<QByteArray> FakeGcodeController::lines() const
{
    std::lock_guard lock(mutex);
    return received;
}

int FakeGcodeController::count(const QByteArray& line) const
{
    std::lock_guard lock(mutex);
    return int(received.count(line));
}

QList<qint64> FakeGcodeController::arrivalTimes(const QByteArray& line) const
{
    std::lock_guard lock(mutex);
    QList<qint64> times;
    for (qsizetype i = 0; i < received.size(); ++i) {
        if (received.at(i) == line)
            times << receivedAt.at(i);
    }
    return times;
}

QByteArray FakeGcodeController::realtimeBytes() const
{
    std::lock_guard lock(mutex);
    return realtime;
}

QList<QByteArray> FakeGcodeController::traffic() const
{
    std::lock_guard lock(mutex);
    return arrivals;
}

bool FakeGcodeController::waitForLine(const QByteArray& line, int timeoutMs, int occurrences)
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return received.count(line) >= occurrences; });
}

bool FakeGcodeController::waitForRealtime(char byte, int timeoutMs)
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return realtime.contains(byte); });
}

void FakeGcodeController::clearRecord()
{
    std::lock_guard lock(mutex);
    received.clear();
    receivedAt.clear();
    realtime.clear();
    arrivals.clear();
    answeredAt.clear();
    overflow = 0;
    maxFill = 0;
    tookALine = false;
    starvedSince = -1;
    starved = 0;
    spellsStarved = 0;
    longestStarved = 0;
}

bool FakeGcodeController::isRealtime(char byte) const
{
    if (firmware != Firmware::Grbl)
        return false;
    return byte == '\x18' || byte == '!' || byte == '~' || byte == '?' || quint8(byte) >= 0x80;
}

void FakeGcodeController::serve()
{
    while (!stopping.load()) {
        bool waiting = false;
        {
            std::lock_guard lock(mutex);
            waiting = !buffered.isEmpty();
        }
        greetIfDue();
        const QByteArray bytes = peer.readFor(waiting ? 1 : 10);
        for (const char byte : bytes)
            handleByte(byte);
        takeBufferedLines();
        taken += bytes.size(); // after the answers, which count first
    }
}

bool FakeGcodeController::owesOutput() const
{
    std::lock_guard lock(mutex);
    return !buffered.isEmpty() || (greetingInterval > 0 && received.isEmpty());
}

void FakeGcodeController::setModelName(const QByteArray& name)
{
    std::lock_guard lock(mutex);
    replies.insert("M100", {"M100 \"" + name + '"'});
}

void FakeGcodeController::setByteReply(char byte, const QList<QByteArray>& lines)
{
    std::lock_guard lock(mutex);
    byteReplies.insert(byte, lines);
}

void FakeGcodeController::handleByte(char byte)
{
    if (payloadByte(byte))
        return;
    QList<QByteArray> byteReply;
    {
        std::lock_guard lock(mutex);
        byteReply = byteReplies.value(byte);
    }
    if (!byteReply.isEmpty()) {
        {
            std::lock_guard lock(mutex);
            realtime.append(byte);
            arrivals << QByteArray(1, byte);
        }
        changed.notify_all();
        write(byteReply);
        return;
    }
    if (isRealtime(byte)) {
        {
            std::lock_guard lock(mutex);
            realtime.append(byte);
            arrivals << QByteArray(1, byte);
        }
        changed.notify_all();
        if (byte == '?') {
            QByteArray report;
            {
                std::lock_guard lock(mutex);
                report = stockGrbl ? stockStatusReport() : statusReport;
                if (!statusCycle.isEmpty())
                    report = statusCycle.at(statusCycleAt++ % statusCycle.size());
                if (head.on)
                    report = followReport();
            }
            write({report});
        } else if (byte == '\x18') {
            {
                std::lock_guard lock(mutex);
                buffered.clear();
                bufferedDueUs.clear();
                bufferedBytes = 0;
                held = false;
                stockReports = {}; // a reset starts the firmware's state afresh
            }
            write({QByteArray(), welcome});
        } else if (byte == '!' || byte == '~') {
            std::lock_guard lock(mutex);
            held = byte == '!';
        } else if (quint8(byte) >= 0x90 && quint8(byte) <= 0x9d) {
            std::lock_guard lock(mutex);
            stockReports.overridesIn = 0; // an override changed: shown on the next report
        }
        return;
    }
    if (byte == '\r')
        return;
    bool answerNow = true;
    QByteArray line;
    {
        std::lock_guard lock(mutex);
        if (linkRate > 0) // the byte is on the wire for its share of a second
            linkClockUs = std::max(linkClockUs, clock.nsecsElapsed() / 1000) + 1000000 / linkRate;
        if (bufferCapacity > 0) {
            const int fill = bufferedBytes + int(partial.size()) + 1;
            if (bufferedBytes > 0 && fill > bufferCapacity)
                ++overflow;
            maxFill = std::max(maxFill, bufferedBytes > 0 ? fill : std::min(fill, bufferCapacity));
        }
        if (byte != '\n') {
            partial.append(byte);
            return;
        }
        line = std::exchange(partial, QByteArray());
        received << line;
        receivedAt << clock.elapsed();
        arrivals << line;
        if (bufferCapacity > 0) {
            answerNow = false;
            if (buffered.isEmpty())
                nextTakeAt = std::max(nextTakeAt, clock.elapsed());
            if (starvedSince >= 0 && line.toUpper() != "$G") {
                const qint64 spell = clock.elapsed() - starvedSince;
                starved += spell;
                ++spellsStarved;
                longestStarved = std::max(longestStarved, spell);
                starvedSince = -1;
            }
            buffered << line;
            bufferedDueUs << linkClockUs;
            bufferedBytes += int(line.size()) + 1;
        }
    }
    changed.notify_all();
    if (answerNow)
        handleLine(line);
}

void FakeGcodeController::takeBufferedLines()
{
    for (;;) {
        QByteArray line;
        {
            std::lock_guard lock(mutex);
            // GRBL answers "$G" from its parser, with no move to plan: it takes no turn.
            const bool parserQuery = !buffered.isEmpty() && firmware == Firmware::Grbl && buffered.first().toUpper() == "$G";
            const bool turn = clock.elapsed() >= nextTakeAt;
            if (lineIntervalMs > 0 && tookALine && turn && starvedSince < 0 && !held &&
                std::none_of(buffered.begin(), buffered.end(), [](const QByteArray& l) { return l.toUpper() != "$G"; }))
                starvedSince = std::max(nextTakeAt, qint64(0));
            if (buffered.isEmpty() || held || (!turn && !parserQuery) ||
                clock.nsecsElapsed() / 1000 < bufferedDueUs.first())
                return;
            line = buffered.takeFirst();
            bufferedDueUs.removeFirst();
            bufferedBytes -= int(line.size()) + 1;
            if (!parserQuery) {
                nextTakeAt = clock.elapsed() + lineIntervalMs;
                tookALine = true;
            }
        }
        handleLine(line);
    }
}

void FakeGcodeController::handleLine(const QByteArray& line)
{
    QList<QByteArray> answer;
    {
        std::lock_guard lock(mutex);
        if (!welcomed) {
            welcomed = true;
            if (!welcome.isEmpty()) // xTool controllers greet nobody
                answer << welcome;
        }
    }
    answer << answerFor(line);
    {
        std::lock_guard lock(mutex);
        answeredAt[line] << clock.elapsed();
    }
    int lag = 0;
    {
        std::lock_guard lock(mutex);
        lag = std::exchange(firstAnswerLagMs, 0);
    }
    if (lag > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(lag));
    write(answer);
}

QList<QByteArray> FakeGcodeController::answerFor(const QByteArray& line)
{
    std::lock_guard lock(mutex);
    const auto scripted = replies.constFind(line);
    if (scripted != replies.constEnd())
        return *scripted;
    // GRBL upper-cases a line before it parses it: "$i" is "$I".
    if (firmware == Firmware::Grbl) {
        const QByteArray upper = line.toUpper();
        for (auto reply = replies.cbegin(); reply != replies.cend(); ++reply) {
            if (reply.key().toUpper() == upper)
                return reply.value();
        }
    }
    if (const std::optional<QList<QByteArray>> answer = fileCommand(line))
        return *answer;
    if (firmware == Firmware::Grbl && line == "$$")
        return grblSettingsDump();
    if (firmware == Firmware::Grbl && line.toUpper() == "$G")
        return {"[GC:G0 G54 G17 G21 G90 G94 M5 M9 T0 F0 S0]", "ok"};
    if (stockGrbl)
        noteStockStateChange(line);
    if (firmware == Firmware::Grbl)
        writesGrblSetting(line);
    if (firmware == Firmware::Grbl && head.on)
        followLine(line.toUpper());
    if (firmware == Firmware::XTool && line == "?")
        return {statusReport, "ok"};
    return {"ok"};
}

// Grbl 1.1h (report.c) adds the work offset to every 10th report while idle and
// every 30th while busy, the overrides to every 10th / 20th, each at once after
// it changed; the overrides follow the report after one that carried the
// offset, and the first report after a start carries the offset.
QByteArray FakeGcodeController::stockStatusReport()
{
    static const QByteArrayList busyStates{"Run", "Hold", "Jog", "Home", "Door"};
    const QByteArray state = statusReport.mid(1, statusReport.indexOf('|') - 1);
    const bool busy = std::any_of(busyStates.begin(), busyStates.end(),
                                  [&](const QByteArray& name) { return state.startsWith(name); });
    QByteArray report = statusReport.chopped(1);
    if (stockReports.offsetIn > 0) {
        --stockReports.offsetIn;
    } else {
        stockReports.offsetIn = (busy ? 30 : 10) - 1;
        if (stockReports.overridesIn == 0)
            stockReports.overridesIn = 1;
        report += "|WCO:0.000,0.000,0.000";
    }
    if (stockReports.overridesIn > 0) {
        --stockReports.overridesIn;
    } else {
        stockReports.overridesIn = (busy ? 20 : 10) - 1;
        report += "|Ov:100,100,100";
        QByteArray accessories;
        if (stockReports.spindle)
            accessories += stockReports.spindle;
        if (stockReports.flood)
            accessories += 'F';
        if (stockReports.mist)
            accessories += 'M';
        if (!accessories.isEmpty())
            report += "|A:" + accessories;
    }
    return report + '>';
}

// The words that make Grbl show the offset or the overrides on the next report:
// a work offset or tool length set (G10 L2/L20, G92, G92.1, G43.1, G49), the
// spindle or coolant switched (M3, M4, M5, M7, M8, M9).
void FakeGcodeController::noteStockStateChange(const QByteArray& line)
{
    static const QRegularExpression word(QStringLiteral("([GM])\\s*([0-9]+(?:\\.[0-9]+)?)"));
    const QString text = QString::fromLatin1(line).toUpper();
    for (QRegularExpressionMatchIterator it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString code = match.captured(1) + QString::number(match.captured(2).toDouble());
        if (code == "G10" || code == "G92" || code == "G92.1" || code == "G43.1" || code == "G49") {
            stockReports.offsetIn = 0;
        } else if (code == "M3" || code == "M4" || code == "M5") {
            stockReports.spindle = code == "M3" ? 'S' : code == "M4" ? 'C' : '\0';
            stockReports.overridesIn = 0;
        } else if (code == "M7" || code == "M8" || code == "M9") {
            stockReports.flood = code == "M8" || (code == "M7" && stockReports.flood);
            stockReports.mist = code == "M7" || (code == "M8" && stockReports.mist);
            stockReports.overridesIn = 0;
        }
    }
}

bool FakeGcodeController::writesGrblSetting(const QByteArray& line)
{
    const qsizetype equals = line.indexOf('=');
    if (!line.startsWith('$') || equals < 2)
        return false;
    bool ok = false;
    const int number = line.mid(1, equals - 1).toInt(&ok);
    if (ok)
        grblSettings.insert(number, line.mid(equals + 1));
    return ok;
}

QList<QByteArray> FakeGcodeController::grblSettingsDump() const
{
    QList<QByteArray> lines;
    for (auto it = grblSettings.constBegin(); it != grblSettings.constEnd(); ++it)
        lines << "$" + QByteArray::number(it.key()) + "=" + it.value();
    lines << "ok";
    return lines;
}

void FakeGcodeController::write(const QList<QByteArray>& lines)
{
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    if (bytes.isEmpty() || silent.load())
        return;
    std::lock_guard lock(writeMutex);
    if (peer.writeAll(bytes, 1000))
        written += bytes.size();
}

// --- discovery probes ---

void FakeGcodeController::setGreetingInterval(int intervalMs)
{
    std::lock_guard lock(mutex);
    greetingInterval = intervalMs;
    nextGreetingAt = 0;
}

void FakeGcodeController::greetIfDue()
{
    QByteArray line;
    {
        std::lock_guard lock(mutex);
        if (greetingInterval <= 0 || !received.isEmpty() || clock.elapsed() < nextGreetingAt)
            return;
        nextGreetingAt = clock.elapsed() + greetingInterval;
        line = welcome;
    }
    write({line});
}

// --- controller files ---

void FakeGcodeController::putFile(const QByteArray& path, const QByteArray& content)
{
    std::lock_guard lock(mutex);
    files.insert(path, content);
}

QByteArray FakeGcodeController::file(const QByteArray& path) const
{
    std::lock_guard lock(mutex);
    return files.value(path);
}

bool FakeGcodeController::hasFile(const QByteArray& path) const
{
    std::lock_guard lock(mutex);
    return files.contains(path);
}

void FakeGcodeController::rejectPayloads(bool reject)
{
    std::lock_guard lock(mutex);
    payloadsRejected = reject;
}

int FakeGcodeController::payloadCount() const
{
    std::lock_guard lock(mutex);
    return payloads;
}

// Called with the mutex held.
std::optional<QList<QByteArray>> FakeGcodeController::fileCommand(const QByteArray& line)
{
    const qsizetype space = line.indexOf(' ');
    const QByteArray verb = space < 0 ? line : line.left(space);
    const QByteArray argument = space < 0 ? QByteArray() : line.mid(space + 1);
    if (verb == "upbin" || verb == "upload") {
        payloadMode = verb == "upbin" ? PayloadMode::Hex : PayloadMode::Text;
        payloadPath = argument;
        payload.clear();
        return verb == "upbin" ? QList<QByteArray>{"ok"} : QList<QByteArray>{};
    }
    if (verb == "ls") {
        const QByteArray folder = argument.endsWith('/') ? argument : argument + '/';
        QList<QByteArray> answer;
        for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
            if (it.key().startsWith(folder))
                answer << it.key().mid(folder.size());
        }
        if (answer.isEmpty() && !folders.contains(argument))
            answer << "Could not open directory " + argument;
        return answer << "ok";
    }
    if (verb == "cat") {
        if (!files.contains(argument))
            return QList<QByteArray>{"File not found: " + argument, "ok"};
        QList<QByteArray> answer = files.value(argument).split('\n');
        if (!answer.isEmpty() && answer.last().isEmpty())
            answer.removeLast();
        return answer << "ok";
    }
    if (verb == "mkdir") {
        folders << argument;
        return QList<QByteArray>{"ok"};
    }
    if (verb == "rm")
        return QList<QByteArray>{files.remove(argument) ? "ok" : "error:file not found"};
    if (verb == "mv") {
        const QList<QByteArray> paths = argument.split(' ');
        if (paths.size() != 2 || !files.contains(paths[0]))
            return QList<QByteArray>{"error:file not found"};
        files.insert(paths[1], files.take(paths[0]));
        return QList<QByteArray>{"ok"};
    }
    if (verb == "reset")
        return QList<QByteArray>{"ok"};
    return std::nullopt;
}

bool FakeGcodeController::payloadByte(char byte)
{
    QByteArray answer;
    {
        std::lock_guard lock(mutex);
        if (payloadEnded) {
            payloadEnded = false;
            if (byte == '\n')
                return true;
        }
        if (payloadMode == PayloadMode::None)
            return false;
        if (byte != '\x1a') {
            payload.append(byte);
            return true;
        }
        ++payloads;
        const QByteArray content = payloadMode == PayloadMode::Hex ? QByteArray::fromHex(payload) : payload;
        payloadEnded = payloadMode == PayloadMode::Text;
        if (!payloadsRejected)
            files.insert(payloadPath, content);
        answer = payloadsRejected ? "error:upload failed" : "ok";
        payloadMode = PayloadMode::None;
        payload.clear();
    }
    changed.notify_all();
    write({answer});
    return true;
}

// --- followed head ---

void FakeGcodeController::followMoves(bool on)
{
    std::lock_guard lock(mutex);
    head.on = on;
}

void FakeGcodeController::setFollowError(double x, double y, double z)
{
    std::lock_guard lock(mutex);
    head.error = {x, y, z};
}

void FakeGcodeController::stallMoves(bool stalled)
{
    std::lock_guard lock(mutex);
    head.stalled = stalled;
}

void FakeGcodeController::setMoveDuration(int ms)
{
    std::lock_guard lock(mutex);
    head.moveMs = ms;
}

std::array<double, 3> FakeGcodeController::headPosition() const
{
    std::lock_guard lock(mutex);
    return head.at;
}

void FakeGcodeController::followLine(const QByteArray& line)
{
    const bool jog = line.startsWith("$J=");
    bool relative = head.relative;
    double unit = head.unit;
    std::array<std::optional<double>, 3> words;
    const QByteArray body = jog ? line.mid(3) : line;
    for (qsizetype i = 0; i < body.size();) {
        const char letter = body.at(i++);
        qsizetype end = i;
        while (end < body.size() && (std::isdigit(uchar(body.at(end))) || body.at(end) == '.' || body.at(end) == '-'))
            ++end;
        bool ok = false;
        const double value = body.mid(i, end - i).toDouble(&ok);
        i = std::max(end, i);
        if (!ok)
            continue;
        if (letter == 'G' && (value == 90 || value == 91))
            relative = value == 91;
        else if (letter == 'G' && (value == 20 || value == 21))
            unit = value == 20 ? 25.4 : 1.0;
        else if (letter >= 'X' && letter <= 'Z')
            words[size_t(letter - 'X')] = value;
    }
    if (!jog) { // a jog's modes end with the jog; a line's stay
        head.relative = relative;
        head.unit = unit;
    }
    if (head.stalled || (!words[0] && !words[1] && !words[2]))
        return;
    head.from = head.at;
    head.movedAt = clock.elapsed();
    for (size_t axis = 0; axis < 3; ++axis) {
        if (words[axis])
            head.at[axis] = relative ? head.at[axis] + *words[axis] * unit : *words[axis] * unit;
    }
}

QByteArray FakeGcodeController::followReport() const
{
    const bool moving = head.movedAt >= 0 && clock.elapsed() < head.movedAt + head.moveMs;
    const std::array<double, 3>& p = moving ? head.from : head.at;
    return QStringLiteral("<%1|MPos:%2,%3,%4|FS:0,0>")
        .arg(moving ? QStringLiteral("Jog") : QStringLiteral("Idle"))
        .arg(p[0] + head.error[0], 0, 'f', 3)
        .arg(p[1] + head.error[1], 0, 'f', 3)
        .arg(p[2] + head.error[2], 0, 'f', 3)
        .toLatin1();
}
