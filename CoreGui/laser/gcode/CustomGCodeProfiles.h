#pragma once

#include <QMap>

// Communication defaults of a custom G-code dialect; the key names are the
// device-setting names filled from it.
struct CustomGCodeCommProfile {
    bool AllowComms = false;
    bool DwellIsMilliseconds = false;
    bool UseHardwareFlow = false;
    bool EnableDTR = false;
    bool IsTextBased = false;
    qint32 S_Scale = 0;
    qint32 BaudRate = 0;
    qint32 TransferMode = 0;
    qint32 TargetBufferSize = 0;

    bool operator==(const CustomGCodeCommProfile&) const = default;
};

// The per-dialect profile tables of custom G-code devices. So far only the
// communication table and its lookup.
class CustomGCodeProfiles
{
public:
    // The dialect's profile, else the base dialect's (0), else a profile that
    // allows communication and leaves everything else off.
    CustomGCodeCommProfile profileFor(int dialect) const;

    QMap<int, CustomGCodeCommProfile> commTable;
};
