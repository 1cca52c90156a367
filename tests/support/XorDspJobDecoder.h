#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

// Reads a TopWisdom or Trocen job back as the controller would: the plain
// job data (TopWisdom's begins E2, Trocen's D8), or an OUT or UD5 file
// unmasked with the key its first byte gives. Written on its own from the job
// language, sharing nothing with the drivers' encoders, so that a fault there
// cannot hide itself here.
//
// A command is a byte with its top bit set and the bytes below 0x80 up to the
// next such byte, except the machine signature (E3 03 and two raw bytes).
struct XorDspDecodedJob {
    enum class Dialect { Topwisdom, Trocen };
    struct Layer {
        int number = -1;   // TopWisdom E0 11 (0-based), Trocen CB 02 (1-based)
        int scanCode = -1; // TopWisdom CD 01, Trocen the CB 01 before CB 02
        qint32 speed = -1; // µm/s
        int minPower = -1; // 14-bit, laser 1
        int maxPower = -1;
    };
    struct Segment {
        double x0, y0, x1, y1; // mm, relative to the job origin
        int layer;             // index into layers
    };

    bool ok = false;
    QString error;
    Dialect dialect = Dialect::Topwisdom;
    quint8 key = 0; // the file's; 0 for plain data
    QList<QByteArray> commands; // plain, in order
    QList<Layer> layers;        // one per layer block
    QList<Segment> cuts;
    int relativeCuts = 0;
    int absoluteCuts = 0;
    // TopWisdom: the length record and checksum match the data.
    bool lengthMatches = false;
    bool checksumMatches = false;
    // Trocen: the cut count (E8 05) and the byte sum (D8 10) match the data.
    qint32 cutCount = -1;
    bool byteSumMatches = false;

    QList<QByteArray> commandsStartingWith(const QByteArray& prefix) const;
};

XorDspDecodedJob decodeXorDspJob(const QByteArray& bytes);
XorDspDecodedJob decodeXorDspFile(const QByteArray& bytes, XorDspDecodedJob::Dialect dialect);
