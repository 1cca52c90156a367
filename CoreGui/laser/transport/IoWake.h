#pragma once

// The wake-up of an I/O thread that waits on its device with poll(2): the
// thread waits on the device's descriptor and this one together, and other
// threads notify it once they have left it work (bytes to send, a request),
// so that at rest it waits on the device alone, not on a clock. Notifications
// between two waits count as one. Linux eventfd; thread-safe.
class IoWake
{
public:
    IoWake();
    ~IoWake();
    IoWake(const IoWake&) = delete;
    IoWake& operator=(const IoWake&) = delete;

    void notify();
    // Waits until the descriptor `fd` is ready for `events` (no descriptor:
    // a negative one), a notification came, or `timeoutMs` passed; takes the
    // notifications. What the descriptor is ready for (poll's revents, a
    // hang-up included); 0 when it is not.
    short wait(int fd, short events, int timeoutMs);

private:
    int m_fd;
};
