#include "io/DxfUnits.h"

#include <array>

double dxfUnitScale(int code)
{
    // Microns are a thousandth of a millimetre (the header code of that unit is 13).
    static constexpr std::array<double, 7> scales{1.0, 10.0, 1000.0, 0.001, 25.4, 304.8, 1.0e6};
    if (code < 0 || code >= int(scales.size()))
        return 1.0;
    return scales[std::size_t(code)];
}

int dxfInsunitsCode(int code)
{
    // Millimetres, centimetres, metres, microns, inches, feet, kilometres.
    static constexpr std::array<int, 7> codes{4, 5, 6, 13, 1, 2, 7};
    if (code < 0 || code >= int(codes.size()))
        return 0;
    return codes[std::size_t(code)];
}

std::optional<double> insunitsScale(int insunits)
{
    switch (insunits) {
    case 1: return 25.4;      // inches
    case 2: return 304.8;     // feet
    case 4: return 1.0;       // millimetres
    case 5: return 10.0;      // centimetres
    case 6: return 1000.0;    // metres
    case 7: return 1.0e6;     // kilometres
    case 8: return 25.4e-6;   // microinches
    case 9: return 0.0254;    // mils
    case 13: return 0.001;    // microns
    default: return std::nullopt;
    }
}
