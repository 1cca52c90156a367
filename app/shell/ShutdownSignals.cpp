#include "shell/ShutdownSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> caughtSignals{SIGTERM, SIGHUP, SIGINT};

// The pipe's two ends; the handler may touch nothing else.
int signalPipe[2] = {-1, -1};
struct sigaction previousActions[caughtSignals.size()];

void onSignal(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

bool openPipe()
{
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) == 0)
        return true;
    signalPipe[0] = signalPipe[1] = -1;
    return false;
}

void closePipe()
{
    for (int& end : signalPipe) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

} // namespace

ShutdownSignals::ShutdownSignals(QObject* parent) : QObject(parent)
{
    if (signalPipe[0] >= 0 || !openPipe())
        return;
    notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &ShutdownSignals::readSignal);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    installed = true;
    for (std::size_t i = 0; i < caughtSignals.size(); ++i)
        installed = ::sigaction(caughtSignals[i], &action, &previousActions[i]) == 0 && installed;
}

ShutdownSignals::~ShutdownSignals()
{
    if (!notifier)
        return;
    for (std::size_t i = 0; i < caughtSignals.size(); ++i)
        ::sigaction(caughtSignals[i], &previousActions[i], nullptr);
    delete notifier;
    closePipe();
}

void ShutdownSignals::readSignal()
{
    unsigned char byte = 0;
    while (::read(signalPipe[0], &byte, 1) == 1)
        emit shutdownRequested(byte);
}
