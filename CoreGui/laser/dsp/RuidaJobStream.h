#pragma once

#include "laser/dsp/DspValueEncoding.h"
#include "laser/dsp/RuidaCommands.h"

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <cmath>
#include <initializer_list>

// The appending side of a Ruida job: commands (RuidaCommands.h; the other
// DSP dialects write theirs as literal bytes) and the packed numbers of their
// operands, on the caller's buffer.
class RuidaJobStream
{
public:
    explicit RuidaJobStream(QByteArray& buffer) : out(buffer) {}

    RuidaJobStream& put(std::initializer_list<quint8> bytes)
    {
        for (const quint8 b : bytes)
            out.append(char(b));
        return *this;
    }
    RuidaJobStream& put(const ruida::Command& command)
    {
        for (int i = 0; i < command.size; ++i)
            out.append(char(command.bytes[size_t(i)]));
        return *this;
    }
    // One operand byte.
    RuidaJobStream& byte(quint8 value)
    {
        out.append(char(value));
        return *this;
    }
    RuidaJobStream& bytes(const std::array<quint8, 4>& values)
    {
        for (const quint8 b : values)
            out.append(char(b));
        return *this;
    }
    RuidaJobStream& zeros(int count)
    {
        out.append(count, '\0');
        return *this;
    }
    RuidaJobStream& packed32(qint32 value)
    {
        appendPacked32(out, value);
        return *this;
    }
    // TopWisdom's form: the first group keeps seven bits, so negatives stay negative.
    RuidaJobStream& signed32(qint32 value)
    {
        appendPacked32Signed(out, value);
        return *this;
    }
    RuidaJobStream& packed14(int value)
    {
        appendPacked14(out, value);
        return *this;
    }
    RuidaJobStream& xy(qint32 x, qint32 y)
    {
        appendPacked32(out, x);
        appendPacked32(out, y);
        return *this;
    }
    // Five packed32 delays of at most ten seconds each, until `micros` is written.
    RuidaJobStream& dwell(qint64 micros);

    QByteArray& buffer() { return out; }

private:
    QByteArray& out;
};

class CutSetting;

// The job language's scales.
namespace ruida {

// The direction a raster layer scans in: lines and offset fills have none;
// an angle within 1e-5 degrees of 0 or 180 scans along X, of 90 or -90 along Y.
enum class ScanAxis { None, AlongX, AlongY };
ScanAxis scanAxis(const CutSetting& setting, float angle);
// The scan code of a layer start: along X 1 both ways, 2 one way; along Y 3
// and 4; 0 for none.
quint8 scanCode(const CutSetting& setting, float angle);

constexpr int kFullPower = 16383;
// Layer and current powers below this are sent as it (the controllers take
// a smaller one for none at all).
constexpr int kMinimumPower = 16;

// A percentage as the 14-bit power, clamped to 0 to 100 % first: the field
// keeps only the low 14 bits, so -1 % would go out as 99 % of full power.
int powerValue(float percent);
// The same, at least kMinimumPower.
int layerPowerValue(float percent);
// A power factor (1 = full) as the 14-bit power, clamped to 0 to 1.
int factorPower(float factor);
// round(mm x 1000): micrometres.
qint32 micrometres(double mm);
// Micrometres in 10 µm steps: round(mm x 100) x 10.
qint32 micrometres10(double mm);
// round(value x 1000), for speeds and millisecond delays.
qint32 thousandths(double value);
// A percentage in truncated tenths, clamped to 0 to 100 % first (layer tables).
int tenthsOfPercent(float percent);

} // namespace ruida
