#include "laser/transport/ByteRing.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
} // namespace

ByteRing::ByteRing(int capacity)
    : m_data(static_cast<size_t>(std::max(capacity, 1))), m_capacity(std::max(capacity, 1))
{
}

int ByteRing::write(const char* source, int n)
{
    QMutexLocker lock(&m_mutex);
    return store(source, n);
}

int ByteRing::store(const char* source, int n)
{
    const int k = std::clamp(n, 0, m_capacity - m_count);
    const int first = std::min(k, m_capacity - m_head);
    std::memcpy(m_data.data() + m_head, source, static_cast<size_t>(first));
    std::memcpy(m_data.data(), source + first, static_cast<size_t>(k - first));
    m_head = (m_head + k) % m_capacity;
    m_count += k;
    return k;
}

void ByteRing::setLineMode(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_lineMode = on;
}

int ByteRing::writeReceived(const char* source, int n)
{
    QMutexLocker lock(&m_mutex);
    int taken = 0;
    while (taken < n) {
        if (m_drop != Drop::None) {
            taken += dropLineRest(source + taken, n - taken);
            continue;
        }
        const int stored = store(source + taken, n - taken);
        taken += stored;
        if (stored > 0)
            continue;
        if (!m_lineMode || holdsLineEnd())
            break; // full: the reader makes room
        m_dropped += m_count;
        m_head = m_tail = m_count = 0;
        m_drop = Drop::Line;
    }
    if (taken > 0)
        m_received.wakeAll();
    return taken;
}

bool ByteRing::waitForLine(int timeoutMs)
{
    QMutexLocker lock(&m_mutex);
    const QDeadlineTimer deadline(timeoutMs);
    while (!m_readerWoken && !holdsLineEnd())
        if (!m_received.wait(&m_mutex, deadline))
            return false;
    m_readerWoken = false;
    return true;
}

void ByteRing::wakeReader()
{
    QMutexLocker lock(&m_mutex);
    m_readerWoken = true;
    m_received.wakeAll();
}

int ByteRing::dropLineRest(const char* source, int n)
{
    int i = 0;
    for (; i < n; ++i) {
        const bool lineEnd = isLineEnd(source[i]);
        if (m_drop == Drop::LineEnd && !lineEnd) {
            m_drop = Drop::None;
            break;
        }
        if (lineEnd)
            m_drop = Drop::LineEnd;
        else
            ++m_dropped;
    }
    return i;
}

bool ByteRing::holdsLineEnd() const
{
    for (int i = 0; i < m_count; ++i)
        if (isLineEnd(m_data[static_cast<size_t>((m_tail + i) % m_capacity)]))
            return true;
    return false;
}

ByteRing::Dropped ByteRing::takeDropped(bool evenIfOngoing)
{
    QMutexLocker lock(&m_mutex);
    const bool ongoing = m_drop == Drop::Line;
    if (ongoing && !evenIfOngoing)
        return {0, true};
    return {std::exchange(m_dropped, 0), ongoing};
}

int ByteRing::copyOut(char* destination, int n) const
{
    const int k = std::clamp(n, 0, m_count);
    const int first = std::min(k, m_capacity - m_tail);
    std::memcpy(destination, m_data.data() + m_tail, static_cast<size_t>(first));
    std::memcpy(destination + first, m_data.data(), static_cast<size_t>(k - first));
    return k;
}

void ByteRing::advanceTail(int n)
{
    m_tail = (m_tail + n) % m_capacity;
    m_count -= n;
}

int ByteRing::read(char* destination, int n)
{
    QMutexLocker lock(&m_mutex);
    const int k = copyOut(destination, n);
    advanceTail(k);
    return k;
}

int ByteRing::readLine(char* destination, int max)
{
    QMutexLocker lock(&m_mutex);
    const int n = std::clamp(max, 0, m_count);
    auto at = [this](int i) { return m_data[static_cast<size_t>((m_tail + i) % m_capacity)]; };
    int i = 0;
    while (i < n && !isLineEnd(at(i)))
        ++i;
    if (i == n)
        return 0;
    while (i < n && isLineEnd(at(i)))
        ++i;
    copyOut(destination, i);
    advanceTail(i);
    return i;
}

bool ByteRing::takeLine(QByteArray& line)
{
    const int available = count();
    if (available == 0)
        return false;
    line.resize(available);
    const int taken = readLine(line.data(), available);
    line.truncate(taken);
    return taken > 0;
}

int ByteRing::peek(char* destination, int n) const
{
    QMutexLocker lock(&m_mutex);
    return copyOut(destination, n);
}

int ByteRing::discard(int n)
{
    QMutexLocker lock(&m_mutex);
    const int k = std::clamp(n, 0, m_count);
    advanceTail(k);
    return k;
}

void ByteRing::clear()
{
    QMutexLocker lock(&m_mutex);
    m_head = m_tail = m_count = 0;
}

int ByteRing::appendTo(QByteArray& out)
{
    QMutexLocker lock(&m_mutex);
    const qsizetype start = out.size();
    out.resize(start + m_count);
    const int k = copyOut(out.data() + start, m_count);
    advanceTail(k);
    return k;
}

int ByteRing::count() const
{
    QMutexLocker lock(&m_mutex);
    return m_count;
}

int ByteRing::freeSpace() const
{
    QMutexLocker lock(&m_mutex);
    return m_capacity - m_count;
}
