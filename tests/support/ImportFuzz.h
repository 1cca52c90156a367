#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

// Damaged copies of a well-formed input (a fixture file of an importer or
// reader), to check that the reader turns bad data into an error or a partial
// result: never a crash, a hang or an allocation the data does not justify.
// The suite runs under AddressSanitizer and UndefinedBehaviorSanitizer, which
// turn a memory fault into a failure. The copies are the same on every run.
struct ImportFuzzCopy {
    QByteArray bytes;
    QString label; // how the copy was made, for failure messages
};

struct ImportFuzzOptions {
    int truncations = 60;    // prefixes spread evenly over the input
    int mutationRounds = 60; // copies with bytes overwritten at random places
    int bytesPerMutation = 8;
    int inflatedNumbers = 20; // copies with one digit run made huge
    quint32 seed = 1234;
};

QList<ImportFuzzCopy> importFuzzCopies(const QByteArray& input, const ImportFuzzOptions& options = {});

// Hands every copy to read, with its label on any failure inside.
template <typename Read>
void forEachImportFuzzCopy(const QByteArray& input, Read read, const ImportFuzzOptions& options = {})
{
    for (const ImportFuzzCopy& copy : importFuzzCopies(input, options)) {
        SCOPED_TRACE(copy.label.toStdString());
        read(copy.bytes);
    }
}
