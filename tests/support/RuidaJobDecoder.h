#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>

// Reads a Ruida job back as a controller would: the plain command stream, or
// an RD file, unscrambled with the magic its first byte gives (every job
// starts with D8). Written on its own from the job language, sharing nothing
// with the driver's encoder, so that a fault there cannot hide itself here.
//
// A command is a byte with its top bit set followed by the bytes below 0x80
// up to the next such byte; the decoder splits the stream so and reads the
// records it knows.
struct RuidaDecodedJob {
    struct Layer {
        int number = -1;
        qint32 speed = -1; // µm/s as the layer table has it
        QMap<int, int> minPower; // laser (1, 2, ...) -> 14-bit power
        QMap<int, int> maxPower;
        qint32 colour = 0;
        int scanMode = -1; // CA 41
    };
    enum class StepKind { Move, Cut };
    struct Step {
        StepKind kind = StepKind::Move;
        qint64 x = 0; // µm, relative to the job origin
        qint64 y = 0;
        bool absolute = false;
        int layer = -1;    // the CA 02 in force
        qint32 speed = -1; // the C9 02 in force (µm/s)
        int maxPower1 = -1; // the C6 02 in force
        int minPower1 = -1; // the C6 01 in force
    };

    bool ok = false;
    QString error;
    quint8 magic = 0; // the file's; 0 for a plain stream
    QList<QByteArray> commands; // plain, in order
    QList<Layer> layers;
    QList<Step> steps;
    QList<qint32> delays;   // C6 11, µs
    QList<qint32> zMoves;   // 80 03 relative or 80 0B absolute, µm as written
    QList<qint32> uMoves;   // 80 04
    qint32 cutLength = -1;  // the trailer's DA 01 06 20, mm
    qint64 checksum = -1;   // the E5 05 value
    qint64 byteSumBeforeChecksum = -1;

    // The layer of that number in the table; null when none.
    const Layer* layer(int number) const;
    // The commands starting with these bytes.
    QList<QByteArray> commandsStartingWith(const QByteArray& prefix) const;
    // The cut steps only, with the point each starts from.
    struct Segment {
        double x0, y0, x1, y1; // mm
        int layer;
        qint32 speed;
        int maxPower1;
        int minPower1;
    };
    QList<Segment> cuts() const;
};

RuidaDecodedJob decodeRuidaJob(const QByteArray& bytes);
RuidaDecodedJob decodeRuidaFile(const QByteArray& bytes);
