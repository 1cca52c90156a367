#pragma once

#include <QtGlobal>

#include <array>

// The USB ids (vendor, product) by which the galvo boards are recognised.
struct GalvoUsbId {
    quint16 vendor;
    quint16 product;
    // The form GetUsbIds lists: vendor in the upper 16 bits.
    constexpr quint32 packed() const { return quint32(vendor) << 16 | product; }
    constexpr bool matches(quint16 v, quint16 p) const { return v == vendor && p == product; }
};

// JCZ LMC boards, running and without firmware (which the driver loads).
inline constexpr std::array<GalvoUsbId, 2> jczBoardUsbIds{{{0x9588, 0x9899}, {0x9588, 0x9980}}};
inline constexpr GalvoUsbId ezCad3BoardUsbId{0x9588, 0x9979};

// The cards the KQW list-command library drives.
inline constexpr std::array<GalvoUsbId, 2> kqwCardUsbIds{{{0x04B4, 0x1004}, {0x7580, 0x0101}}};
// Every galvo board the program drives: the JCZ boards, the EZCad 3 board, the KQW cards.
inline constexpr std::array<GalvoUsbId, 5> galvoBoardUsbIds{
    {jczBoardUsbIds[0], jczBoardUsbIds[1], ezCad3BoardUsbId, kqwCardUsbIds[0], kqwCardUsbIds[1]}};

bool isKqwBoardUsbId(quint16 vendor, quint16 product);
bool isJczBoardUsbId(quint16 vendor, quint16 product);
