#include "laser/transport/IoWake.h"

#include <cerrno>
#include <cstdint>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

IoWake::IoWake() : m_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

IoWake::~IoWake()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void IoWake::notify()
{
    const std::uint64_t one = 1;
    // Fails only with the counter at its limit, which is a pending notification too.
    while (m_fd >= 0 && ::write(m_fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

short IoWake::wait(int fd, short events, int timeoutMs)
{
    pollfd waits[2] = {{m_fd, POLLIN, 0}, {fd, events, 0}};
    if (::poll(waits, 2, timeoutMs) <= 0)
        return 0;
    if (waits[0].revents != 0) {
        std::uint64_t count = 0;
        while (::read(m_fd, &count, sizeof count) < 0 && errno == EINTR) {
        }
    }
    return fd >= 0 ? waits[1].revents : short(0);
}
