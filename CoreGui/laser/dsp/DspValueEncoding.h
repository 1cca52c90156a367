#pragma once

#include <QByteArray>
#include <QtGlobal>

// The number encodings of the DSP controllers' command and job streams. Every
// parameter byte keeps bit 7 clear (a set bit starts a command), so numbers
// travel as groups of seven bits, the most significant group first.

// Five bytes: the top four bits of the 32-bit value, then four 7-bit groups.
void appendPacked32(QByteArray& out, qint32 value);
// As appendPacked32, but the first byte keeps seven bits, so a negative value
// carries its sign into bits 4 to 6 of that byte.
void appendPacked32Signed(QByteArray& out, qint32 value);
// Two 7-bit groups of the low 14 bits (power 0 to 16383, relative steps).
void appendPacked14(QByteArray& out, int value);
void appendPacked14Pair(QByteArray& out, int first, int second);
// Two plain bytes, high first.
void appendBigEndian16(QByteArray& out, int value);

// The number of five 7-bit groups starting at `at`, in 32-bit arithmetic (the
// bits above bit 31 are lost, so both packed forms read back as written);
// 0 when fewer than five bytes are there.
qint32 decodePacked32(const QByteArray& bytes, qsizetype at);
