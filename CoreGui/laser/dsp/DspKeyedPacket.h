#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>

#include <functional>

class Connection;

// The XOR-keyed packets of the TopWisdom and Trocen controllers: two header
// bytes, then commands; every byte is XORed with the controller's key byte.
// The drivers share the masking, the datagram acknowledgement and the walk
// over the register records of a reply; they differ in the opcodes.

// XORs every byte with the key (the masking is its own inverse).
void xorDspBytes(QByteArray& bytes, quint8 key);
// Sets the two header bytes to 00 and XORs the whole packet with the key.
void applyDspKey(QByteArray& packet, quint8 key);

// A datagram reply acknowledges a packet with 00 00 and, big-endian, the
// unmasked packet bytes 2 and 3 plus one.
bool dspAcknowledgementHolds(const QByteArray& reply, const QByteArray& maskedPacket, quint8 key);

// The register records (opcode 01 hi lo, then five 7-bit groups) of the
// wanted registers, found from `offset` on in steps of four bytes; records
// may come in any order and with other groups between them.
QMap<quint16, qint32> walkRegisterRecords(const QByteArray& reply, int offset, quint8 opcode,
                                          const QList<quint16>& wanted);

// Every register record from `offset` on, in reply order, stepping four bytes
// past anything that does not start one (an acknowledgement header).
QList<QPair<quint16, qint32>> registerRecordList(const QByteArray& reply, int offset, quint8 opcode);

// The registers both families keep, in µm: the work area, the head
// position (U is published as the A axis) and the user origin.
inline constexpr quint16 kDspWidthRegister = 0x0026;
inline constexpr quint16 kDspHeightRegister = 0x0036;
inline constexpr quint16 kDspHeadXRegister = 0x0421;
inline constexpr quint16 kDspHeadYRegister = 0x0431;
inline constexpr quint16 kDspHeadZRegister = 0x0441;
inline constexpr quint16 kDspHeadURegister = 0x0451;
inline constexpr quint16 kDspUserOriginXRegister = 0x0422;
inline constexpr quint16 kDspUserOriginYRegister = 0x0432;

// A reply expected this long or longer takes whatever arrives until the time-out.
inline constexpr int kDspOpenEndedReplyLength = 4092;

// Datagram links carry the whole packet and are acknowledged; stream links
// (serial, USB) carry it from its third byte on, unacknowledged.
bool isDspDatagramLink(const Connection& transport);

// Gathers a reply into `reply` (emptied first), polling every millisecond: a
// datagram link's first datagram is the whole reply (waited for whatever the
// length), a stream is read until `length` bytes or the time-out. True when the reply is complete: a
// datagram, exactly `length` bytes, or anything for an open-ended length.
bool collectDspReply(Connection& transport, QByteArray& reply, int length, int timeoutMs);

// Sends a masked packet over a datagram link up to `attempts` times; `read`
// gathers one reply (nullptr when none came). True once a reply acknowledges it.
bool sendDspDatagram(Connection& transport, const QByteArray& maskedPacket, quint8 key, int attempts,
                     const std::function<const QByteArray*()>& read);
