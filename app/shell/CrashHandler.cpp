#include "shell/CrashHandler.h"

#include "AppStartupRecord.h"
#include "theme/BuildVersion.h"
#include "theme/SettingsFolder.h"
#include "undo/UndoNode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <exception>

#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

namespace {
constexpr int maxFrames = 16;
constexpr qint64 maxNoteBytes = 8192;
constexpr qint64 maxLogReadBytes = 1024 * 1024;
const QLatin1String undoHeading("\n\nUndo Stack:\n");

// Everything the handler reads, prepared while the program runs normally.
struct PreparedReport {
    std::array<char, 4096> logPath{};
    std::array<char, 4096> notePath{};
    std::array<char, 512> heading{};
    pthread_t guiThread{};
};
PreparedReport prepared;
std::atomic<QByteArray*> supportData{nullptr};
std::atomic_flag reporting = ATOMIC_FLAG_INIT;
// The GUI thread handles its faults here, so that a stack overflow can still report.
alignas(16) std::array<char, 256 * 1024> alternateStack;

// Copies text with its terminating zero; text that does not fit leaves the buffer empty.
template <size_t N>
void copyZeroTerminated(std::array<char, N>& target, const QByteArray& text)
{
    target.fill(0);
    if (size_t(text.size()) < N)
        std::memcpy(target.data(), text.constData(), size_t(text.size()));
}

void writeAll(int fd, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += written;
        length -= size_t(written);
    }
}

void writeText(int fd, const char* text)
{
    writeAll(fd, text, std::strlen(text));
}

// Encodes into a fixed buffer, never into a new allocation.
void writeUtf8(int fd, QStringView text)
{
    constexpr qsizetype chunk = 256;
    char buffer[4 * chunk];
    QStringEncoder encoder(QStringConverter::Utf8);
    for (qsizetype at = 0; at < text.size(); at += chunk) {
        const char* end = encoder.appendToBuffer(buffer, text.mid(at, chunk));
        writeAll(fd, buffer, size_t(end - buffer));
    }
}

void writeUndoNames(int fd, const MinList& list, bool readNames)
{
    if (!readNames)
        return;
    for (const MinNode* node = list.head; node; node = node->next) {
        writeText(fd, "\n");
        writeUtf8(fd, static_cast<const UndoNode*>(node)->name());
    }
}

// The log: heading, frames, undo and redo names, support data.
bool writeCrashLog(void* const* frames, int frameCount)
{
    const int fd = ::open(prepared.logPath.data(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600); // an older log may have had wider rights
    writeText(fd, prepared.heading.data());
    backtrace_symbols_fd(frames, frameCount, fd);

    const AppStartupRecord* record = existingAppStartupRecord();
    const bool readNames = record && pthread_equal(pthread_self(), prepared.guiThread);
    writeText(fd, "\n\nUndo Stack:\n");
    if (record)
        writeUndoNames(fd, record->undoHistory.undoList(), readNames);
    writeText(fd, "\n\nRedo Stack:\n");
    if (record)
        writeUndoNames(fd, record->undoHistory.redoList(), readNames);
    if (const QByteArray* support = supportData.load(); support && !support->isEmpty()) {
        writeText(fd, "\n\nSupport Data:\n");
        writeAll(fd, support->constData(), size_t(support->size()));
        writeText(fd, "\n\n");
    }
    ::close(fd);
    return true;
}

void leaveNoteForNextStart()
{
    const int fd = ::open(prepared.notePath.data(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    writeText(fd, prepared.logPath.data());
    ::close(fd);
}

// The frames from the faulting one on: the frame at the interrupted
// instruction when the signal's context names it, else the frames below
// this function and the handler.
int firstReportedFrame(void* const* frames, int count, const void* faultAddress)
{
    for (int i = 0; faultAddress && i < count; ++i) {
        if (frames[i] == faultAddress)
            return i;
    }
    constexpr int ownFrames = 2;
    return ownFrames;
}

[[noreturn, gnu::noinline]] void reportAndExit(const void* faultAddress)
{
    // A fault while reporting ends the process at once.
    if (reporting.test_and_set())
        ::_exit(1);
    // Room for the handler's own frames and the signal trampoline above the trace.
    void* frames[maxFrames + 16];
    const int count = backtrace(frames, maxFrames + 16);
    const int first = firstReportedFrame(frames, count, faultAddress);
    if (count > first && writeCrashLog(frames + first, std::min(count - first, maxFrames)))
        leaveNoteForNextStart();
    ::_exit(1);
}

void onFatalSignal(int, siginfo_t*, void* context)
{
    const void* faultAddress = nullptr;
#if defined(__x86_64__)
    faultAddress = reinterpret_cast<const void*>(static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#else
    Q_UNUSED(context);
#endif
    reportAndExit(faultAddress);
}

void onTerminate()
{
    reportAndExit(nullptr);
}

// The stack trace part of a crash log: between the heading and the undo stack.
QString traceOfLog(const QByteArray& log)
{
    const qsizetype start = log.indexOf("\n\n ");
    const qsizetype end = log.indexOf(QByteArray(undoHeading.data(), undoHeading.size()));
    if (start < 0 || end < start)
        return {};
    return QString::fromUtf8(log.mid(start + 3, end - start - 3)).trimmed();
}
} // namespace

void installCrashHandler(const QString& logPath, const QString& notePath)
{
    copyZeroTerminated(prepared.logPath, QFile::encodeName(logPath));
    copyZeroTerminated(prepared.notePath, QFile::encodeName(notePath));
    QDir().mkpath(QFileInfo(notePath).absolutePath());
    const QString heading =
        QStringLiteral("Crash Log Stack Trace for %1 v%2:\n\n ").arg(appProductName(), appVersionText());
    copyZeroTerminated(prepared.heading, heading.toUtf8());
    prepared.guiThread = pthread_self();

    // The first call loads the unwinder, which allocates: never inside the handler.
    void* warmUp[2];
    backtrace(warmUp, 2);

    stack_t stack{};
    stack.ss_sp = alternateStack.data();
    stack.ss_size = alternateStack.size();
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    // SA_NODEFER: a fault inside the handler reaches it again and ends the process with 1.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigaction(signal, &action, nullptr);
    std::set_terminate(onTerminate);
}

QString defaultCrashLogPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = settingsFolder();
    return QDir(folder).filePath(appProductName() + QStringLiteral("_Crash_Log.txt"));
}

QString defaultCrashNotePath()
{
    return QDir(settingsFolder()).filePath(QStringLiteral("crash_report_pending"));
}

void setSupportDataText(const QString& text)
{
    delete supportData.exchange(new QByteArray(text.toUtf8()));
}

QString supportDataText()
{
    const QByteArray* support = supportData.load();
    return support ? QString::fromUtf8(*support) : QString();
}

QString takePendingCrashReport(const QString& notePath)
{
    QFile note(notePath);
    if (!note.open(QIODevice::ReadOnly))
        return {};
    const QString logPath = QFile::decodeName(note.read(maxNoteBytes));
    note.close();
    note.remove();

    QFile log(logPath);
    const QString trace = log.open(QIODevice::ReadOnly) ? traceOfLog(log.read(maxLogReadBytes)) : QString();
    const QString contact = supportContact();
    const QString sendTo = contact.isEmpty()
                               ? QStringLiteral("Please send that file and a short description of what you were "
                                                "doing to the program's support.")
                               : QStringLiteral("Please send that file and a short description of what you were "
                                                "doing, to:\n%1")
                                     .arg(contact);
    return QStringLiteral("%1 has crashed and a crash log has been written to\n%2\n%3\n-----\n%4")
        .arg(appProductName(), logPath, sendTo, trace);
}

void showCrashMessage(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}
