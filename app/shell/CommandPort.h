#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUdpSocket>

#include <functional>

// The local command port: one ASCII command per UDP datagram on 127.0.0.1,
// answered to the sender's address at the reply port with "OK", "!" (cannot
// be served now) or "?" (unknown command). UDP cannot tell which local user
// sent a datagram, so the port listens only while the user allows it (the
// `enabled` hook, a preference that is off by default); datagrams over
// 8 KiB or from any address but 127.0.0.1 are dropped unanswered. Paths of
// the file commands must name an existing regular file of a known kind: a
// FIFO or device would block the GUI thread. The window's 250 ms timer calls
// rebind() first and readPending() last on every tick. GUI thread only.
class CommandPort : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 defaultListenPort = 19840;
    static constexpr quint16 defaultReplyPort = 19841;
    static constexpr qint64 maxDatagramBytes = 8 * 1024;

    // What the commands do; the window installs them. A hook that is not
    // set makes its command answer "!".
    struct Hooks {
        std::function<bool()> enabled;
        // A modal dialog runs: every command but PING answers "!".
        std::function<bool()> modalOpen;
        std::function<void(const QString& path)> loadFile;
        // False when the modified project could not be copied aside first.
        std::function<bool(const QString& path)> forceLoad;
        std::function<void(const QString& path)> importFile;
        // False when no device has that name.
        std::function<bool(const QString& name)> selectDevice;
        // True when a job started (the same road as the Start button).
        std::function<bool()> start;
        // True when a driver exists and is not busy.
        std::function<bool()> driverIdle;
        std::function<void()> close;
        // False when the modified project could not be copied aside first.
        std::function<bool()> forceClose;
    };

    explicit CommandPort(Hooks hooks, QObject* parent = nullptr, quint16 listenPort = defaultListenPort,
                         quint16 replyPort = defaultReplyPort);
    ~CommandPort() override;

    // Binds the socket while the port is allowed and unbound (a failed bind
    // is silent and tried again next time); closes it once it is no longer
    // allowed.
    void rebind();
    bool isBound() const { return socket != nullptr; }
    // Other ports (tests keep clear of the program's); the next rebind() binds.
    void setPorts(quint16 listen, quint16 reply);
    // Answers every pending datagram; returns how many commands were answered.
    int readPending();

    // The answer to one command ("OK", "!" or "?"); runs the command.
    QByteArray execute(const QByteArray& command);

private:
    bool isEnabled() const;
    QByteArray executeFileCommand(const QByteArray& verb, const QString& path);

    Hooks hooks;
    quint16 listenPort;
    quint16 replyPort;
    QPointer<QUdpSocket> socket;
};

// Whether a command may take this path: an existing regular file (not a
// FIFO, device or folder) whose extension is a project, template or
// importable art or image.
bool isAcceptableCommandFile(const QString& path);
