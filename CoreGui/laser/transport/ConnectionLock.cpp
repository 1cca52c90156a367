#include "laser/transport/ConnectionLock.h"

#include "base/TimerResolution.h"
#include "laser/transport/Connection.h"

#include <QThread>

namespace {
constexpr int kDrainMs = 2000;
constexpr int kAfterDrainMs = 10;
} // namespace

ConnectionLock::ConnectionLock(Connection* connection, int connectTimeoutMs, int settleMs)
    : m_connection(connection)
{
    if (!m_connection)
        return;
    if (m_connection->useCount == 0) {
        requestHighTimerResolution(true);
        if (m_connection->Connect(connectTimeoutMs))
            QThread::msleep(static_cast<unsigned long>(settleMs));
    }
    // A failed connection still holds: the operation finds the link down and
    // fails by itself, and the release still closes.
    ++m_connection->useCount;
}

ConnectionLock::~ConnectionLock()
{
    if (!m_connection || --m_connection->useCount != 0)
        return;
    m_connection->Drain(kDrainMs);
    QThread::msleep(kAfterDrainMs);
    m_connection->Disconnect();
    requestHighTimerResolution(false);
}
