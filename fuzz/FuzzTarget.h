#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

// One reader of outside data under the fuzzer. Each fuzz/<Reader>Fuzz.cpp
// defines a feeder (one input to the reader, then the uses that follow a read
// in the program) and a seeder (a few well-formed inputs, made by our own
// writers), and names them with CORVANE_FUZZ_TARGET. Built as a fuzz target
// (CORVANE_FUZZ_TARGET_BUILD) that becomes the libFuzzer entry; in the test
// program it registers the feeder under the reader's name, which is also the
// folder of its reproducers (tests/data/fuzz/<Reader>/).
using FuzzFeeder = void (*)(const QByteArray& input);
using FuzzSeeder = QList<QByteArray> (*)();

struct FuzzReader {
    QString name;
    FuzzFeeder feed = nullptr;
    FuzzSeeder seeds = nullptr;
};

// Readers registered in this program (the test program holds all of them).
QList<FuzzReader>& fuzzReaders();
bool registerFuzzReader(const char* name, FuzzFeeder feed, FuzzSeeder seeds);

// The fuzzer stops an input at 5 s and 2 GB under the sanitizers. The
// program's image allocation limit is a size of picture that takes longer than
// that to decode there, so the targets lower it: what is fuzzed is that every
// reader keeps to the limit, whatever its value.
constexpr int fuzzImageAllocationLimitMb = 64;

// The process state of a fuzz target: an offscreen QGuiApplication, messages
// dropped (they would slow the fuzzer to a crawl), the image allocation limit.
void initFuzzTarget(int* argc, char*** argv);
// With CORVANE_FUZZ_SEEDS=<folder> in the environment, writes the seeds there
// and ends the process (scripts/fuzz builds its corpora so).
void writeSeedsIfAsked(FuzzSeeder seeds);
// For readers that take a file name: a file of that name in a folder of the
// process, holding the bytes. Empty when it cannot be written.
QString writeFuzzFile(const QString& name, const QByteArray& bytes);

// Feeds one input with the global state of a freshly started program, which
// is destroyed again afterwards.
void feedFuzzInput(FuzzFeeder feed, const uint8_t* data, size_t size);

#ifdef CORVANE_FUZZ_TARGET_BUILD
#define CORVANE_FUZZ_TARGET(reader, feeder, seeder)                                                              \
    extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)                                                 \
    {                                                                                                            \
        initFuzzTarget(argc, argv);                                                                              \
        writeSeedsIfAsked(seeder);                                                                               \
        return 0;                                                                                                \
    }                                                                                                            \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)                                     \
    {                                                                                                            \
        feedFuzzInput(feeder, data, size);                                                                       \
        return 0;                                                                                                \
    }
#else
#define CORVANE_FUZZ_TARGET(reader, feeder, seeder)                                                              \
    [[maybe_unused]] static const bool fuzzReaderRegistered = registerFuzzReader(#reader, feeder, seeder);
#endif
