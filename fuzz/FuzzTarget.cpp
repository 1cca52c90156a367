#include "FuzzTarget.h"

#include "AppStartupRecord.h"
#include "base/ProjectLoadWarnings.h"
#include "image/ImageAllocationLimit.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPainterPath>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

void dropMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

} // namespace

QList<FuzzReader>& fuzzReaders()
{
    static QList<FuzzReader> readers;
    return readers;
}

bool registerFuzzReader(const char* name, FuzzFeeder feed, FuzzSeeder seeds)
{
    fuzzReaders().append({QString::fromLatin1(name), feed, seeds});
    return true;
}

void initFuzzTarget(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C");
    qInstallMessageHandler(dropMessage);
    // The application object frees the toolkit's font caches, which it can
    // only while the font database still exists. Both are made here, the
    // database by a first text layout, so that the application, registered
    // for exit after it, is deleted before it.
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    QPainterPath firstText;
    firstText.addText(0, 0, QFont(), QStringLiteral("x"));
    std::atexit([] { delete app; });
    setImageAllocationLimit(fuzzImageAllocationLimitMb);
}

void writeSeedsIfAsked(FuzzSeeder seeds)
{
    const QString folder = qEnvironmentVariable("CORVANE_FUZZ_SEEDS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QList<QByteArray> inputs = seeds();
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        QFile file(QDir(folder).filePath(QStringLiteral("seed-%1").arg(i, 3, 10, QLatin1Char('0'))));
        if (!file.open(QIODevice::WriteOnly) || file.write(inputs[i]) != inputs[i].size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            std::exit(1);
        }
    }
    resetAppStartupRecord();
    std::exit(0);
}

QString writeFuzzFile(const QString& name, const QByteArray& bytes)
{
    static QTemporaryDir dir;
    // Unbuffered: one write of the bytes, no 16 KiB buffer made for each input.
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size())
        return {};
    return file.fileName();
}

void feedFuzzInput(FuzzFeeder feed, const uint8_t* data, size_t size)
{
    // A copy of exactly the input's size, so that a read past its end is caught.
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    // The record is made on first use, so readers that need no global state
    // pay nothing for it.
    ProjectLoadWarnings::clear();
    resetAppStartupRecord();
    feed(input);
    resetAppStartupRecord();
    ProjectLoadWarnings::clear();
}
