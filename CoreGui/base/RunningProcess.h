#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// When a process began: the boot it runs in and its start in clock ticks
// after that boot. With the process id it names one run: ids come round
// again (after every reboot too), a start in the same boot does not.
struct ProcessStart {
    QByteArray boot;   // the kernel's boot id
    quint64 ticks = 0; // field 22 of /proc/<pid>/stat

    // The start of the process with that id; none when no such process runs
    // (or the system does not show it).
    static std::optional<ProcessStart> of(qint64 pid);
    static std::optional<ProcessStart> ofThisProcess();

    // As one line of a record ("run <boot> <ticks>") and back; anything else
    // reads as none.
    QByteArray toLine() const;
    static std::optional<ProcessStart> fromLine(const QByteArray& line);

    bool operator==(const ProcessStart&) const = default;
};

// Whether the run that wrote a record named after that process id still
// runs, for records of the runs that wrote them: a record of a running
// process is live, one of an ended process was left by a crash. A record
// that holds its run's start is live only while a process with the id runs
// and began then; one without (written by earlier versions) while any
// process has the id. This process's own id counts as ended (a record under
// it is from an earlier run that had the same id).
bool processRuns(qint64 pid, const std::optional<ProcessStart>& start = std::nullopt);
