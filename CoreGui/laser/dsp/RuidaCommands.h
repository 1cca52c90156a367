#pragma once

#include <QtGlobal>

#include <array>

// The commands of the Ruida job language that the job writers use, one name
// each: a command's leading bytes, after which its operands follow (a byte
// such as a layer number, packed numbers, coordinates). Where a command's
// operand is one of a few fixed values, the values are named beside it.
namespace ruida {

struct Command {
    std::array<quint8, 4> bytes{};
    int size = 0;
};

constexpr Command command(quint8 a)
{
    return {{a}, 1};
}
constexpr Command command(quint8 a, quint8 b)
{
    return {{a, b}, 2};
}
constexpr Command command(quint8 a, quint8 b, quint8 c)
{
    return {{a, b, c}, 3};
}
constexpr Command command(quint8 a, quint8 b, quint8 c, quint8 d)
{
    return {{a, b, c, d}, 4};
}

namespace op {

// --- moves and cuts: the absolute form; the relative ones add these ---
constexpr quint8 kMoveAbsolute = 0x88; // xy
constexpr quint8 kCutAbsolute = 0xA8;  // xy
constexpr quint8 kRelativeXY = 1;      // packed14 dx, packed14 dy
constexpr quint8 kRelativeX = 2;       // packed14 dx
constexpr quint8 kRelativeY = 3;       // packed14 dy

// A move of one further axis: an axis byte (kAxisZ or kAxisU, plus
// kAxisAbsolute for an absolute target), then packed32 µm.
constexpr Command AxisMove = command(0x80);
constexpr quint8 kAxisZ = 0x03;
constexpr quint8 kAxisU = 0x04;
constexpr quint8 kAxisAbsolute = 0x08;

// --- powers (packed14) ---
constexpr Command Laser1MinPower = command(0xC6, 0x01);
constexpr Command Laser1MaxPower = command(0xC6, 0x02);
constexpr Command Laser2MinPower = command(0xC6, 0x21);
constexpr Command Laser2MaxPower = command(0xC6, 0x22);
constexpr Command Laser1ThroughPower = command(0xC6, 0x50);
constexpr Command Laser2ThroughPower = command(0xC6, 0x51);
// The layer table's powers: a layer byte, then packed14.
constexpr Command LayerLaser1MinPower = command(0xC6, 0x31);
constexpr Command LayerLaser1MaxPower = command(0xC6, 0x32);
constexpr Command LayerLaser2MinPower = command(0xC6, 0x41);
constexpr Command LayerLaser2MaxPower = command(0xC6, 0x42);
// The layer table's laser frequency and fibre pulse width: a laser byte
// (0 or 1), a layer byte, then packed32.
constexpr Command LayerFrequency = command(0xC6, 0x60);
constexpr Command LayerPulseWidth = command(0xC6, 0x66);
// The RDC658XG's powers by laser: a byte of the laser index (0 to 5), plus
// kMaximum for the maximum; the layer table adds a layer byte.
constexpr Command LaserBankPower = command(0xC1);
constexpr Command LaserBankImmediatePower = command(0xC0);
constexpr quint8 kMaximum = 0x10;
// The power of a scan-line segment, on the other models (packed14).
constexpr Command Laser1ImmediateMin = command(0xC7);
constexpr Command Laser1ImmediateMax = command(0xC2);
constexpr Command Laser2ImmediateMin = command(0xC0);
constexpr Command Laser2ImmediateMax = command(0xC3);

// --- times (packed32: dwells in µs, delays and the dot time in thousandths) ---
constexpr Command DotTime = command(0xC6, 0x10);
constexpr Command Dwell = command(0xC6, 0x11);
constexpr Command ThroughStartDelay = command(0xC6, 0x12);
constexpr Command ThroughEndDelay = command(0xC6, 0x13);

// --- speeds (packed32 thousandths of mm/s) ---
constexpr Command Speed = command(0xC9, 0x02);
constexpr Command AxisSpeed = command(0xC9, 0x03);
constexpr Command LayerSpeed = command(0xC9, 0x04); // a layer byte first
constexpr Command FeederSpeed = command(0xC9, 0x06); // an axis byte first

// --- layers ---
// The layer's mode: a scan code (0 to 4, ruida::scanCode) or one of these.
constexpr Command LayerMode = command(0xCA, 0x01);
constexpr quint8 kModeLine = 0x00;       // the scan code of a line
constexpr quint8 kModeNewBlock = 0x05;   // a layer block begins again (reused number, power change, axis move)
constexpr quint8 kModePlain = 0x10;      // after the head choice in every layer start
constexpr quint8 kModeBlowerOff = 0x12;
constexpr quint8 kModeBlowerOn = 0x13;
constexpr quint8 kModeHeadLaser1 = 0x30; // the class R head choice
constexpr quint8 kModeHeadLaser2 = 0x31; // laser 2 alone, with its offset applied
constexpr Command LayerNumber = command(0xCA, 0x02);   // a layer byte
constexpr Command LaserSelection = command(0xCA, 0x03); // a byte of laser bits
constexpr Command LayerColour = command(0xCA, 0x06);   // a layer byte, packed32 colour
constexpr Command PowerChangeEnd = command(0xCA, 0x10); // a zero byte
constexpr Command MaxLayer = command(0xCA, 0x22);      // a layer byte
constexpr Command LayerScanMode = command(0xCA, 0x41); // a layer byte, a mode byte
constexpr Command Rdc658XgSetUp = command(0xCA, 0x30, 0x67, 0x10);

// --- the job frame ---
constexpr Command OriginAbsolute = command(0xD8, 0x10);
constexpr Command OriginUser = command(0xD8, 0x11);
constexpr Command OriginCurrent = command(0xD8, 0x12);
constexpr Command PreambleEnd = command(0xD8, 0x00);
constexpr Command AbsoluteCoordinates = command(0xE6, 0x01);
constexpr Command NewClassSetUp = command(0xE7, 0x3B, 0x41);
constexpr Command BodyEnd = command(0xEB);
constexpr Command CutLength = command(0xDA, 0x01, 0x06, 0x20); // packed32 mm, twice
constexpr Command Checksum = command(0xE5, 0x05);              // packed32 byte sum
constexpr Command JobEnd = command(0xD7);
// After a fill or image path, and opening the trailer.
constexpr Command BlockEnd = command(0xE7, 0x00);

// --- bounds (xy in 10 µm steps) ---
constexpr Command JobTopLeft = command(0xE7, 0x03);
constexpr Command JobBottomRight = command(0xE7, 0x07);
constexpr Command JobOffsetTopLeft = command(0xE7, 0x50); // less the process offset
constexpr Command JobOffsetBottomRight = command(0xE7, 0x51);
constexpr Command LayerTopLeft = command(0xE7, 0x52);     // a layer byte first, as below
constexpr Command LayerBottomRight = command(0xE7, 0x53);
constexpr Command LayerTopLeftAgain = command(0xE7, 0x61);
constexpr Command LayerBottomRightAgain = command(0xE7, 0x62);
// One copy of the job (1 x 1), then zeros or its size: the header's, the
// extents block's two.
constexpr Command JobCopies = command(0xE7, 0x04);
constexpr Command ExtentsCopies = command(0xF2, 0x05);
constexpr Command BodyCopies = command(0xE7, 0x08);
constexpr std::array<quint8, 4> kOneCopy{0x00, 0x01, 0x00, 0x01};
constexpr Command JobCopiesEnd = command(0xE7, 0x05); // a zero byte

// --- the sheet feeder ---
constexpr Command Feeder = command(0xE7, 0x06);        // packed32 repeat count, packed32 distance
constexpr Command FeedDistance = command(0xE7, 0x09);  // packed32 µm
constexpr Command FeedPause = command(0xE7, 0x38);     // a byte: 1 pauses between feeds

// --- the class R prologue: the extents block ---
constexpr Command Laser2OriginOffset = command(0xE7, 0x54); // an axis byte (0 X, 1 Y), five zeros
constexpr Command Laser2Offset = command(0xE7, 0x55);       // an axis byte, packed32 10 µm
constexpr Command ExtentsStart = command(0xF1, 0x03);       // ten zeros
constexpr Command ExtentsFlag0 = command(0xF1, 0x00);       // a zero byte each
constexpr Command ExtentsFlag1 = command(0xF1, 0x01);
constexpr Command ExtentsFlag2 = command(0xF2, 0x00);
constexpr Command ExtentsFlag3 = command(0xF2, 0x01);
constexpr Command JobName = command(0xF2, 0x02);            // two packed32 words of text
constexpr Command ExtentsTopLeft = command(0xF2, 0x03);
constexpr Command ExtentsBottomRight = command(0xF2, 0x04);
constexpr Command ExtentsSpacing = command(0xF2, 0x06);     // ten zeros
constexpr Command ExtentsEnd = command(0xF2, 0x07);         // a zero byte
constexpr Command BodyStart = command(0xEA, 0x00);
constexpr Command BodyFlag = command(0xE7, 0x60);           // a zero byte
constexpr Command BodyTopLeft = command(0xE7, 0x13);
constexpr Command BodyBottomRight = command(0xE7, 0x17);
constexpr Command BodyArrayTopLeft = command(0xE7, 0x23);
constexpr Command BodyArrayFlag = command(0xE7, 0x24);      // a zero byte
constexpr Command BodyArrayBottomRight = command(0xE7, 0x37);
// The preamble's opening on class R controllers.
constexpr Command ClassRStart = command(0xF0);
constexpr Command ClassRFlag = command(0xF1, 0x02);         // a zero byte
constexpr Command FeederFlag = command(0xF1, 0x04);         // a zero byte, with the feeder on
// A preview picture's record: its record byte follows (E7 11 or E7 12).
constexpr Command Preview = command(0xE7);

} // namespace op
} // namespace ruida
