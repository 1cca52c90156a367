#pragma once

#include <QByteArray>
#include <QMutex>
#include <QWaitCondition>

#include <vector>

// Fixed-capacity circular byte buffer shared by a transport and its I/O thread.
// Every operation holds the ring's mutex for its whole duration (a line
// reader's wait gives it up while it waits) and never calls out, so the two
// sides can use it from different threads without further locks.
class ByteRing
{
public:
    // Received bytes that writeReceived dropped since the last take, and
    // whether it is still dropping (the line's end has not come yet).
    struct Dropped {
        int bytes = 0;
        bool ongoing = false;
    };

    explicit ByteRing(int capacity);
    ByteRing(const ByteRing&) = delete;
    ByteRing& operator=(const ByteRing&) = delete;

    // Stores as much of `n` bytes as fits; returns the number stored (0 when full).
    int write(const char* source, int n);
    // A reader that takes whole lines only (takeLine) never takes a line
    // longer than the ring: in line mode writeReceived drops such a line.
    void setLineMode(bool on);
    // The I/O thread's write of received bytes; returns how many of `n` it
    // took, the rest waiting with the caller until the reader makes room, so
    // the thread never waits for it. In line mode a full ring without a line
    // end can never yield a line: its bytes, and the rest of that line up to
    // its line end (which goes with it), are taken and dropped, and counted.
    int writeReceived(const char* source, int n);
    // The count of dropped bytes since the last take; while a drop is
    // ongoing it is kept for a later take, unless evenIfOngoing.
    Dropped takeDropped(bool evenIfOngoing);
    // Takes up to `n` of the oldest bytes; returns the number taken.
    int read(char* destination, int n);
    // Takes one line with its whole run of CR/LF terminator bytes, looking at no
    // more than `max` bytes; returns 0 and takes nothing without a terminator.
    int readLine(char* destination, int max);
    // The same into `line`, sized to it; false when the ring is empty (`line`
    // stays as it was) or holds no whole line (`line` is emptied).
    bool takeLine(QByteArray& line);
    // Copies up to `n` of the oldest bytes without taking them.
    int peek(char* destination, int n) const;
    // Drops up to `n` of the oldest bytes; returns the number dropped.
    int discard(int n);
    void clear();

    // Appends everything held to `out`; returns the number of bytes appended.
    int appendTo(QByteArray& out);

    // A line reader's wait (Connection::WaitForReplyLine): up to `timeoutMs`
    // until the ring holds a line end (writeReceived wakes it) or wakeReader
    // was called since the last wait; false when the time ran out.
    bool waitForLine(int timeoutMs);
    void wakeReader();

    int count() const;
    int capacity() const { return m_capacity; }
    int freeSpace() const;

private:
    // The caller holds the mutex for these.
    int copyOut(char* destination, int n) const;
    void advanceTail(int n);
    int store(const char* source, int n);
    bool holdsLineEnd() const;
    // Takes the bytes of a dropped line from the source, up to its line end.
    int dropLineRest(const char* source, int n);

    // What writeReceived drops: nothing, the rest of a line, its line end.
    enum class Drop { None, Line, LineEnd };

    mutable QMutex m_mutex;
    QWaitCondition m_received;
    bool m_readerWoken = false;
    std::vector<char> m_data;
    const int m_capacity;
    int m_head = 0;
    int m_tail = 0;
    int m_count = 0;
    bool m_lineMode = false;
    Drop m_drop = Drop::None;
    int m_dropped = 0; // since the last take
};
