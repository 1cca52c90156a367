#pragma once

#include <cstdint>

// The result code of every fallible operation of the kit: 0 is success, any other value is
// group * 65536 + code, the group in the high 16 bits. Unspecified (1) stands outside the groups:
// a failed system or library call whose details the failing object keeps as its last error.
enum class SdkError : uint32_t {
    Success = 0,
    Unspecified = 1,
    // 0x10: a platform service of the process failed to start
    SocketLibraryFailed = 0x100000,
    PlatformVersionUnavailable = 0x100001,
    // 0x20: interrupted
    Timeout = 0x200001,
    Interrupted = 0x200002,
    // 0x21: invalid argument or value
    InvalidArgument = 0x210001,
    InvalidVersionText = 0x210004,
    // 0x22: range, memory, input and output
    OutOfRange = 0x220000,
    OutOfMemory = 0x220001,
    WriteFailed = 0x220003,
    ReadFailed = 0x220004,
    CardBusy = 0x220007,
    // 0x23: state and lookup
    UnknownKind = 0x230000,
    NotInitialised = 0x230000,
    NotStarted = 0x230001,
    NotSupported = 0x230002,
    NotFound = 0x230003,
    NotOpen = 0x230004,
    LoadFailed = 0x230005,
    PluginNotEnabled = 0x230006,
    ConnectionBroken = 0x230008,
    // 0x24: duplicate
    AlreadyLoaded = 0x240000,
    AlreadyAssigned = 0x240001,
    PluginAlreadyEnabled = 0x240007,
    ServiceRunning = 0x240008,
    // 0x26: conversion and type
    ConversionImpossible = 0x260000,
    WrongType = 0x260001,
    // 0x27: open and parse
    OpenFailed = 0x270000,
    ParseError = 0x270001,
    // 0x28: no data
    EndOfData = 0x280001,
    NoDataYet = 0x280002,
    // 0x30: card status
    CardStatusUnreadable = 0x300002,
    // 0x50: board
    NeedsOfflineMode = 0x500000,
    NotBound = 0x500001,
    BoundByOtherHost = 0x500002,
    ListTooLarge = 0x500003,
    NothingToDownload = 0x500004,
    NoTransport = 0x500005,
    DeviceOpenFailed = 0x500006,
};

namespace utils {

// The group of a code: its high 16 bits.
constexpr uint16_t errorGroup(SdkError code)
{
    return static_cast<uint16_t>(static_cast<uint32_t>(code) >> 16);
}

} // namespace utils
