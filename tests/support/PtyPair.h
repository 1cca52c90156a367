#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// Two connected pseudo-terminals made by socat, reached through two links in a
// private temporary folder: the code under test opens devicePath(), a scripted
// peer (PtyPeer) opens peerPath(). Stopping socat closes both sides, which a
// port on the other end sees as its device going away; starting it again makes
// a fresh pair under the same links. The destructor stops and reaps socat.
class PtyPair
{
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    // Starts socat and waits until both links exist; false when they do not
    // appear within the time.
    bool start(int timeoutMs = 5000);
    // Ends socat, reaps it and removes the links.
    void stop();
    bool isRunning() const;

    QString devicePath() const;
    QString peerPath() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_socat;
};
