#pragma once

#include "shell/LocalRequestServer.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUdpSocket>

// The local command port: one ASCII command per request, answered "OK", "!"
// (cannot be served now, or not allowed) or "?" (unknown command). It listens
// only while the user allows it (the handler's acceptsCommands(), a
// preference that is off by default), at two doors:
// - UDP on 127.0.0.1 (bound exclusively): one command per datagram, answered
//   to the datagram's own address and port. UDP cannot tell which local user
//   sent a datagram, and another account can hold the port before the
//   program does and read what clients send there, so UDP only asks: PING
//   and STATUS are answered, the acting commands (LOADFILE:, FORCELOAD:,
//   IMPORT:, LASER:, START, CLOSE, FORCECLOSE) answer "!". Datagrams over
//   8 KiB or from any address but 127.0.0.1 are dropped unanswered.
// - A local socket in the runtime folder (LocalRequestServer: this user
//   only, the peer's user id checked), one command line per connection,
//   answered by one line: every command.
// A "TOKEN:<key> " prefix that clients of earlier versions put before a
// command is ignored: no key opens the UDP door.
// Paths of the file commands must name an existing regular file of a known
// kind, and every reader on the way opens only regular files (a FIFO or
// device would block the GUI thread). The window's 250 ms timer calls
// rebind() first and readPending() last on every tick. GUI thread only.
class CommandPort : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 defaultListenPort = 19840;
    static constexpr qint64 maxDatagramBytes = 8 * 1024;

    // Whether a command came with proof that it is this user's (the local
    // socket's peer check) or over UDP, from anyone.
    enum class Sender { Unproven, ThisUser };

    // What the commands do: the project files controller in the program, a
    // small fake in tests. Every command has its answer, so none can be left
    // unserved by a missing part.
    class Handler
    {
    public:
        virtual ~Handler() = default;
        virtual bool acceptsCommands() const = 0;
        // A modal dialog runs: every command but PING answers "!".
        virtual bool modalDialogOpen() const = 0;
        virtual void loadFile(const QString& path) = 0;
        // False when the modified project could not be copied aside first.
        virtual bool forceLoadFile(const QString& path) = 0;
        virtual void importFile(const QString& path) = 0;
        // False when no device has that name.
        virtual bool selectDevice(const QString& name) = 0;
        // True when a job started (the same road as the Start button).
        virtual bool startJob() = 0;
        // True when a driver exists and is not busy.
        virtual bool driverIdle() const = 0;
        virtual void closeWindow() = 0;
        // False when the modified project could not be copied aside first.
        virtual bool forceCloseWindow() = 0;
    };

    // The handler outlives the port.
    explicit CommandPort(Handler& handler, QObject* parent = nullptr, quint16 listenPort = defaultListenPort,
                         const QString& runtimeFolder = QString());
    ~CommandPort() override;

    // Opens both doors while the port is allowed and a door is closed (a
    // door that cannot open is reported once, in problem() and the log, and
    // tried again next time); closes them once it is no longer allowed.
    void rebind();
    bool isBound() const { return socket != nullptr; }
    bool isListeningLocally() const { return localServer.isListening(); }
    // What keeps the allowed port from working fully, for the settings page;
    // empty while it works or is off.
    QString problem() const;
    // Another UDP port or runtime folder (tests keep clear of the
    // program's); the next rebind() opens the doors there.
    void setListenPort(quint16 listen);
    void setRuntimeFolder(const QString& folder);
    quint16 listenPort() const { return port; }
    QString localServerPath() const;
    static QString localServerPath(const QString& runtimeFolder);

    // Answers every pending datagram; returns how many were answered.
    int readPending();

    // The answer to one request ("OK", "!" or "?"); runs the command when the
    // sender may.
    QByteArray answer(const QByteArray& request, Sender sender);

private:
    bool isEnabled() const;
    void close();
    void bindSocket();
    void listenLocally();
    void note(QString& slot, const QString& text);
    QByteArray execute(const QByteArray& command, Sender sender);
    QByteArray executeFileCommand(const QByteArray& verb, const QString& path);

    Handler& handler;
    quint16 port;
    QString folder;
    QPointer<QUdpSocket> socket;
    LocalRequestServer localServer;
    QString bindProblem;
    QString localProblem;
    bool refusalLogged = false;
};

// Whether a command may take this path: an existing regular file (not a
// FIFO, device or folder, judged on the opened file) whose extension is a
// project, template or importable art or image.
bool isAcceptableCommandFile(const QString& path);
