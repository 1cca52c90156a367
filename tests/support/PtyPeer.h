#pragma once

#include <QByteArray>
#include <QString>

// The far end of a PtyPair as a controller would see it: raw reads and writes on
// the peer terminal with time limits, independent of the serial code under test.
class PtyPeer
{
public:
    PtyPeer() = default;
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    bool open(const QString& path);
    void close();
    bool isOpen() const { return m_fd >= 0; }

    // Writes every byte; false when the time runs out first.
    bool writeAll(const QByteArray& bytes, int timeoutMs = 5000);
    // One line with its LF; empty when none is complete in time (the partial
    // line stays buffered).
    QByteArray readLine(int timeoutMs = 5000);
    // Exactly `count` bytes, or fewer when the time runs out.
    QByteArray readExactly(qsizetype count, int timeoutMs = 5000);
    // Whatever arrives within the time.
    QByteArray readFor(int timeoutMs);

private:
    // Reads what is there (waiting up to `timeoutMs`) into the buffer; false on
    // time-out or error.
    bool fill(int timeoutMs);

    int m_fd = -1;
    QByteArray m_buffer;
};
