#pragma once

class Connection;

// Scoped use of a transport by drivers that connect only for one operation:
// the first holder connects (and lets the link settle), the last one drains
// and disconnects. All locks of one transport are taken on one thread.
class ConnectionLock
{
public:
    // A null transport makes a lock that does nothing.
    ConnectionLock(Connection* connection, int connectTimeoutMs, int settleMs);
    ~ConnectionLock();
    ConnectionLock(const ConnectionLock&) = delete;
    ConnectionLock& operator=(const ConnectionLock&) = delete;

private:
    Connection* m_connection;
};
