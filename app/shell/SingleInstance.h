#pragma once

#include "shell/LocalRequestServer.h"

#include <QLockFile>
#include <QObject>
#include <QString>

struct CommandLine;

// One running copy per user. The copy that holds the lock file in the user's
// runtime folder is the running copy: it listens on a local socket beside the
// lock (reachable by this user only), and a later start hands its file over
// there and exits (forwardToRunningInstance). The kernel drops the lock of a
// copy that died, so the next start takes over its lock and its socket.
//
// Wire form: the later start sends one line, "LOADFILE:" and the absolute
// path in UTF-8, ended by a line feed; the running copy answers "OK" when it
// took the file, "!" when it refused it and "?" for any other request, each
// ended by a line feed.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString& runtimeFolder = defaultRuntimeFolder(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock when no running copy holds it and starts accepting files.
    // True when this copy holds the lock.
    bool claim();
    bool holdsLock() const;
    // Stops accepting files and gives the lock up.
    void release();

    static QString defaultRuntimeFolder();
    static QString lockFilePath(const QString& runtimeFolder);
    static QString serverPath(const QString& runtimeFolder);

signals:
    // A later start handed over this file: an existing regular file with a
    // project or art extension, as an absolute path.
    void fileReceived(const QString& path);

private:
    void listen();
    QByteArray answer(const QByteArray& request);

    QString folder;
    QLockFile lock;
    LocalRequestServer server;
};

// Hands the command line's file to the running copy and waits for its "OK".
// Only an existing regular file is handed over, made absolute against this
// start's working folder. Connecting may take up to connectMs (the copy that
// holds the lock may be about to listen); once connected, the answer is
// awaited however long the copy is busy, until the connection ends. False
// when there is nothing to hand over, no copy accepts the connection in time,
// the connection ends without an answer or the copy refuses the file: this
// copy then starts normally.
bool forwardToRunningInstance(const CommandLine& commandLine,
                              const QString& runtimeFolder = SingleInstance::defaultRuntimeFolder(),
                              int connectMs = 3000);

// Whether this copy found no running copy at the single-copy check (false
// when the check was skipped with "--forcenew"). Set once by main.
bool isFirstInstance();
void setFirstInstance(bool first);
