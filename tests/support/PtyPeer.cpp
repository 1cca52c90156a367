#include "PtyPeer.h"

#include <QElapsedTimer>

#include <algorithm>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

PtyPeer::~PtyPeer()
{
    close();
}

bool PtyPeer::open(const QString& path)
{
    close();
    m_fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    termios mode{};
    if (tcgetattr(m_fd, &mode) == 0) {
        cfmakeraw(&mode);
        tcsetattr(m_fd, TCSANOW, &mode);
    }
    return true;
}

void PtyPeer::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_buffer.clear();
}

bool PtyPeer::writeAll(const QByteArray& bytes, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const int left = timeoutMs - static_cast<int>(clock.elapsed());
        if (m_fd < 0 || left <= 0)
            return false;
        pollfd request{m_fd, POLLOUT, 0};
        if (poll(&request, 1, left) <= 0)
            continue;
        const ssize_t n = ::write(m_fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
    }
    return true;
}

bool PtyPeer::fill(int timeoutMs)
{
    if (m_fd < 0)
        return false;
    pollfd request{m_fd, POLLIN, 0};
    if (poll(&request, 1, std::max(timeoutMs, 0)) <= 0)
        return false;
    char chunk[65536];
    const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
    if (n <= 0) {
        usleep(1000); // a hung-up terminal polls ready at once; do not spin on it
        return false;
    }
    m_buffer.append(chunk, n);
    return true;
}

QByteArray PtyPeer::readLine(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (true) {
        const qsizetype end = m_buffer.indexOf('\n');
        if (end >= 0) {
            const QByteArray line = m_buffer.left(end + 1);
            m_buffer.remove(0, end + 1);
            return line;
        }
        const int left = timeoutMs - static_cast<int>(clock.elapsed());
        if (left <= 0)
            return {};
        fill(left);
    }
}

QByteArray PtyPeer::readExactly(qsizetype count, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (m_buffer.size() < count) {
        const int left = timeoutMs - static_cast<int>(clock.elapsed());
        if (left <= 0)
            break;
        fill(left);
    }
    const QByteArray taken = m_buffer.left(count);
    m_buffer.remove(0, taken.size());
    return taken;
}

QByteArray PtyPeer::readFor(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (true) {
        const int left = timeoutMs - static_cast<int>(clock.elapsed());
        if (left <= 0)
            break;
        fill(left);
    }
    QByteArray taken;
    taken.swap(m_buffer);
    return taken;
}
