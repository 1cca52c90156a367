#pragma once

#include "AppStartupRecord.h"
#include "CoreGui/laser/galvo/JczJobFixture.h"
#include "TestPaths.h"
#include "WaitUntil.h"
#include "device/UserDevice.h"
#include "laser/galvo/OrvLibrary.h"
#include "laser/galvo/Protocol_KQWFiber.h"

#include <QJsonObject>
#include <QStringList>

#include <dlfcn.h>

#include <cstdint>

// The two builds of the fake list-command library (tests/support/kqwfake/).
inline QString kqwFakeLibrary(bool withExecuteList = true)
{
    return testpaths::buildFolder() + (withExecuteList ? QStringLiteral("/kqwfake/full/liborv2dllx64.so")
                                                       : QStringLiteral("/kqwfake/noexecute/liborv2dllx64.so"));
}

// One call of the fake's log: its name and its arguments.
struct KqwCall {
    QString name;
    QList<double> args;
    bool operator==(const KqwCall&) const = default;
};

// The fake library's test exports, reached through a handle of our own on
// the same file (the loader shares one copy with the driver's).
class KqwFake
{
public:
    explicit KqwFake(const QString& path = kqwFakeLibrary())
        : handle(dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL))
    {
        if (!handle)
            return;
        logFn = reinterpret_cast<const char* (*)()>(dlsym(handle, "kqwfake_log"));
        resetFn = reinterpret_cast<void (*)()>(dlsym(handle, "kqwfake_reset"));
        scriptFn = reinterpret_cast<void (*)(const char*, int64_t)>(dlsym(handle, "kqwfake_script"));
        executingFn = reinterpret_cast<int (*)()>(dlsym(handle, "kqwfake_executing"));
        nowFn = reinterpret_cast<int64_t (*)()>(dlsym(handle, "kqwfake_now_ms"));
        stopFromFn = reinterpret_cast<int64_t (*)(int64_t)>(dlsym(handle, "kqwfake_first_stop_from"));
        hookFn = reinterpret_cast<void (*)(ReplyHook, void*)>(dlsym(handle, "kqwfake_set_reply_hook"));
        reset();
    }
    ~KqwFake()
    {
        if (handle)
            dlclose(handle);
    }
    KqwFake(const KqwFake&) = delete;
    KqwFake& operator=(const KqwFake&) = delete;

    bool loaded() const { return handle && logFn && resetFn && scriptFn && executingFn && nowFn && stopFromFn && hookFn; }
    // The card runs a list (it marks).
    bool executing() const { return executingFn && executingFn() != 0; }
    // Milliseconds of the fake's clock; the first stop that reached the card at `since` or later (-1: none).
    qint64 nowMs() const { return nowFn ? nowFn() : 0; }
    qint64 firstStopFrom(qint64 since) const { return stopFromFn ? stopFromFn(since) : -1; }
    // What the hook answers for a status read or a stop: 0 answered, 1 lost, 2 garbled.
    using ReplyHook = int (*)(void* context, const char* call);
    void setReplyHook(ReplyHook hook, void* context) const
    {
        if (hookFn)
            hookFn(hook, context);
    }
    void reset() const
    {
        if (resetFn)
            resetFn();
    }
    void script(const char* key, int64_t value) const
    {
        if (scriptFn)
            scriptFn(key, value);
    }
    QList<KqwCall> calls() const
    {
        QList<KqwCall> out;
        if (!logFn)
            return out;
        for (const QString& line : QString::fromUtf8(logFn()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            KqwCall call;
            const qsizetype open = line.indexOf(QLatin1Char('('));
            call.name = line.left(open);
            const QString inside = line.mid(open + 1, line.size() - open - 2);
            for (const QString& a : inside.split(QLatin1Char(','), Qt::SkipEmptyParts))
                call.args << a.toDouble();
            out << call;
        }
        return out;
    }
    QStringList names() const
    {
        QStringList out;
        for (const KqwCall& c : calls())
            out << c.name;
        return out;
    }
    QList<KqwCall> named(const QString& name) const
    {
        QList<KqwCall> out;
        for (const KqwCall& c : calls())
            if (c.name == name)
                out << c;
        return out;
    }

private:
    void* handle = nullptr;
    const char* (*logFn)() = nullptr;
    void (*resetFn)() = nullptr;
    void (*scriptFn)(const char*, int64_t) = nullptr;
    int (*executingFn)() = nullptr;
    int64_t (*nowFn)() = nullptr;
    int64_t (*stopFromFn)(int64_t) = nullptr;
    void (*hookFn)(ReplyHook, void*) = nullptr;
};

// The driver with its frame state in reach of the tests.
class KqwTestDriver : public Protocol_KQWFiber
{
public:
    using Protocol_KQWFiber::framePath;
    using Protocol_KQWFiber::redLightLoopActive;
};

// The real Kqw driver bound to the fake library, with its device record.
// Each run starts the search limit afresh and points the binding at the fake.
struct KqwCardRun {
    UserDevice record;
    JczMessages messages;
    std::unique_ptr<KqwTestDriver> driver;
    qint64 clockMs = 0;

    explicit KqwCardRun(const QJsonObject& keys = {}, const QString& library = kqwFakeLibrary())
    {
        setOrvLibraryPath(library);
        Protocol_KQWFiber::setSearchClock([this] { return clockMs; });
        record.Name = QStringLiteral("KQWFiber");
        record.Width = record.Height = 100.0f;
        record.Settings = keys;
        driver = std::make_unique<KqwTestDriver>();
        driver->setMsgCallback(&messages);
        driver->setRunToolFlag(&appStartupRecord().multiPartRun);
        driver->setModifierSource([] { return Qt::NoModifier; });
        driver->ApplySettings(&record);
        driver->LoadDeviceSettings();
    }
    ~KqwCardRun()
    {
        driver.reset();
        Protocol_KQWFiber::setSearchClock({});
        setOrvLibraryPath({});
    }
    KqwTestDriver& kqw() { return *driver; }
    // Reads the device record again, as the main window does after a change.
    void reload(const QJsonObject& keys)
    {
        record.Settings = keys;
        driver->LoadDeviceSettings();
    }
    bool waitIdle(int ms = 5000)
    {
        return waitUntil([this] { return !driver->listRunning(); }, ms);
    }
};
