#include "FuzzTarget.h"

#include "shell/CommandPort.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

// One command-port request through the port's command reader, as a datagram
// and as a line of the user's own socket. Run from inside a folder that holds
// a project and an SVG file, so that file commands with those relative names
// reach the handler. The handler must only ever be handed a file the port
// accepts, a datagram must never reach a hook that acts, and every answer is
// one of the three. Needs the program library (it links
// CorvaneApp; the app tests feed its seeds and kept inputs).
namespace {

// Set while a datagram is answered: any hook that acts then aborts.
bool answeringDatagram = false;

void requireSocket(const char* hook)
{
    if (answeringDatagram) {
        std::fprintf(stderr, "a datagram reached the %s hook\n", hook);
        std::abort();
    }
}

void requireAcceptable(const QString& path)
{
    requireSocket("file");
    if (!isAcceptableCommandFile(path)) {
        std::fprintf(stderr, "a command hook was handed \"%s\"\n", qPrintable(path));
        std::abort();
    }
}

// Serves every command, checking each file it is handed.
struct CheckingHandler : CommandPort::Handler {
    bool acceptsCommands() const override { return true; }
    bool modalDialogOpen() const override { return false; }
    void loadFile(const QString& path) override { requireAcceptable(path); }
    bool forceLoadFile(const QString& path) override
    {
        requireAcceptable(path);
        return true;
    }
    void importFile(const QString& path) override { requireAcceptable(path); }
    bool selectDevice(const QString& name) override
    {
        requireSocket("device");
        return name == QLatin1StringView("GRBL");
    }
    bool startJob() override
    {
        requireSocket("start");
        return true;
    }
    bool driverIdle() const override { return true; }
    void closeWindow() override { requireSocket("close"); }
    bool forceCloseWindow() override
    {
        requireSocket("close");
        return true;
    }
};

void feed(const QByteArray& input)
{
    const QString project = writeFuzzFile(QStringLiteral("job.qvpj2"), "<QVProject/>");
    if (project.isEmpty() || writeFuzzFile(QStringLiteral("art.svg"), "<svg/>").isEmpty())
        return;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QFileInfo(project).path());
    CheckingHandler handler;
    CommandPort port(handler);
    // A datagram of unproven origin and a request over the user's own socket.
    for (const CommandPort::Sender sender : {CommandPort::Sender::Unproven, CommandPort::Sender::ThisUser}) {
        answeringDatagram = sender == CommandPort::Sender::Unproven;
        const QByteArray answer = port.answer(input, sender);
        answeringDatagram = false;
        if (answer != "OK" && answer != "!" && answer != "?") {
            std::fprintf(stderr, "the port answered \"%s\"\n", answer.constData());
            std::abort();
        }
    }
    QDir::setCurrent(previous);
}

QList<QByteArray> seeds()
{
    return {"PING",           "START",          "STATUS",           "CLOSE",          "FORCECLOSE",
            "LASER:GRBL",     "LOADFILE:job.qvpj2", "FORCELOAD:job.qvpj2", "IMPORT:art.svg", "IMPORT:.",
            "LOADFILE:/dev/zero", "TOKEN:" + QByteArray(64, 'a') + " START"};
}

} // namespace

CORVANE_FUZZ_TARGET(CommandPort, feed, seeds)
