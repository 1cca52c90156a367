#pragma once

#include <QPointF>

#include <array>
#include <cstdint>

// The two lens correction tables a galvo driver builds from its bulge,
// trapezoid and skew factors, and the mapping of a galvo point through them.
// Galvo points run over the whole field from -32768 to 32767 units with 0 at
// its centre. Each table has 65 x 65 nodes, 1024 units apart, at index
// row * 65 + column (rows follow y, columns x); an entry is a signed offset in
// galvo units stored as sign and magnitude (bits 0 to 14 the magnitude, at
// most 4095; bit 15 set for a negative offset). The X table offsets x, the Y
// table y.
class GalvoCorrectionTables
{
public:
    static constexpr int nodes = 65;
    static constexpr int nodeSpacing = 1024;
    static constexpr int largestOffset = 4095;

    // Factors of both axes; 1.0 is neutral.
    struct Factors {
        float bulgeX = 1.0f;
        float bulgeY = 1.0f;
        float skewX = 1.0f;
        float skewY = 1.0f;
        float trapezoidX = 1.0f;
        float trapezoidY = 1.0f;
        bool neutral() const;
    };

    using Table = std::array<std::uint16_t, nodes * nodes>;

    // Both tables from the factors; all zero for neutral factors.
    void compute(const Factors& factors);
    // The point plus the offsets interpolated bilinearly between the four
    // nodes around it; points beyond the field take the border nodes'.
    // A point that is not finite comes back as it is.
    QPointF mapPoint(const QPointF& galvoPoint) const;

    static std::uint16_t encode(int offset);
    static int decode(std::uint16_t entry);
    static int index(int row, int column) { return row * nodes + column; }

    Table x{};
    Table y{};
};
