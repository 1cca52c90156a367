#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Inflating zlib data from files, pastes and imports with a hard cap on the
// output. The toolkit's qUncompress trusts nothing but keeps growing its buffer
// past the size the data states, so a small hostile input can take gigabytes;
// here the stream is inflated piece by piece and refused as soon as its output
// passes the cap, so no more than the cap (plus one 64 KiB piece) is ever held.

// How the compressed bytes are framed.
enum class ZlibFraming {
    // A zlib stream (RFC 1950); bytes after its end are ignored.
    Stream,
    // qCompress's form: the inflated size as 4 big-endian bytes, then a zlib
    // stream. The stated size must be the size the stream inflates to.
    SizePrefixed,
};

enum class InflateStatus {
    Complete,  // the stream ended and its check value matched
    Truncated, // the input ended before the stream did
    TooLarge,  // the output would pass the cap (or the stated size)
    Corrupt,   // not zlib data, a damaged stream, or a stated size the data cannot hold
};

struct InflateResult {
    InflateStatus status = InflateStatus::Corrupt;
    // Complete: the inflated bytes. Truncated: what the stream gave before
    // the input ran out. Otherwise empty.
    QByteArray data;
    // Bytes the stream gave before it ended or was stopped.
    qint64 inflatedBytes = 0;
    // Why the input was refused (or, when Truncated, where it ended), for a
    // warning or the debug log; empty when Complete.
    QString error;

    bool ok() const { return status == InflateStatus::Complete; }
};

// Inflates input, never producing more than maxBytes (>= 0). With
// SizePrefixed, a stated size above maxBytes or above what the input's
// length can hold (deflate packs at most about 1032:1) is refused before any
// memory is taken for the output.
InflateResult boundedInflate(QByteArrayView input, ZlibFraming framing, qint64 maxBytes);
