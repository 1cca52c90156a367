#pragma once

#include <QByteArray>
#include <QMutex>

#include <vector>

// Fixed-capacity circular byte buffer shared by a transport and its I/O thread.
// Every operation holds the ring's mutex for its whole duration and never calls
// out, so the two sides can use it from different threads without further locks.
class ByteRing
{
public:
    explicit ByteRing(int capacity);
    ByteRing(const ByteRing&) = delete;
    ByteRing& operator=(const ByteRing&) = delete;

    // Stores as much of `n` bytes as fits; returns the number stored (0 when full).
    int write(const char* source, int n);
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

    int count() const;
    int capacity() const { return m_capacity; }
    int freeSpace() const;

private:
    int copyOut(char* destination, int n) const; // caller holds the mutex
    void advanceTail(int n);                     // caller holds the mutex

    mutable QMutex m_mutex;
    std::vector<char> m_data;
    const int m_capacity;
    int m_head = 0;
    int m_tail = 0;
    int m_count = 0;
};
