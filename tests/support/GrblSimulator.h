#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// Grbl 1.1's own firmware, compiled for Linux with its simulator (the tools
// folder beside the checkout), served on a pseudo-terminal by socat as a
// controller board on a USB serial port. It answers with the firmware's own
// parser, planner and settings, from a fresh settings store in a private
// working folder, so a test meets a stock board. socat records both
// directions of the serial line; the simulator writes every motion block it
// plans. The destructor ends both processes.
class GrblSimulator
{
public:
    // The firmware's planner works in steps: 250 per millimetre on a stock board.
    static constexpr double stepsPerMm = 250.0;

    GrblSimulator();
    ~GrblSimulator();
    GrblSimulator(const GrblSimulator&) = delete;
    GrblSimulator& operator=(const GrblSimulator&) = delete;

    // Whether the simulator's sources are there; a clone without the tools
    // folder has none, and `why` then says so.
    static bool available(QString& why);
    // Builds the simulator into the build folder (once; later calls reuse it),
    // one test at a time under a lock file in `lockFolder`. False, with the
    // build's output or what kept the lock from being taken in `error`.
    static bool build(QString& error);
    static bool build(QString& error, const QString& lockFolder);

    // Before start: the simulator logs the machine's position every
    // `intervalSeconds` of its clock while a motion block runs (0: no log).
    void setStepTrace(double intervalSeconds) { stepTraceSeconds = intervalSeconds; }
    // Starts the firmware behind a new pty; false when the link does not appear.
    bool start(int timeoutMs = 10000);
    void stop();
    QString devicePath() const;

    // What the program sent and what the firmware answered, so far.
    QByteArray sent() const;
    QByteArray answered() const;
    // The sent lines as the firmware assembles them: realtime bytes removed.
    QList<QByteArray> sentLines() const;

    // How the line's count stands, for failure messages: "N lines sent, M
    // answered". More sent than answered means the firmware still owes
    // answers (a soft reset drops the lines it held unanswered).
    QString lineCount() const;
    // The last transfers of the serial line, one a line ("> " to the
    // firmware, "< " from it), for failure messages.
    QString transcript(int lastTransfers = 80) const;
    // Whether the firmware process still runs (it ends when its pty closes).
    bool isRunning() const;

    // One motion block as the planner took it: its end in millimetres.
    struct Block {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
    };
    QList<Block> blocks() const;
    // The times (seconds on the simulator's clock) of the step log's
    // entries: gaps longer than the interval are spells with the planner
    // empty, as the log is silent while no block runs.
    QList<double> stepTraceTimes() const;

private:
    void readTrace(QByteArray& toFirmware, QByteArray& fromFirmware) const;
    static QString executable();

    QTemporaryDir folder;
    std::unique_ptr<QProcess> socat;
    double stepTraceSeconds = 0.0;
};
