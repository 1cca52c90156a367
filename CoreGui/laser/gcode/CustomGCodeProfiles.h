#pragma once

#include "laser/gcode/CustomGCodeDefaults.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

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

// The per-dialect tables of custom G-code devices: the communication table,
// read from the built-in profiles resource, where each dialect names the
// dialect whose values fill its gaps ("inherits"), and the default blocks
// (CustomGCodeDefaults). A driver owns one beside its script; the set-up
// wizard and the block editor make their own.
class CustomGCodeProfiles : public CustomGCodeDefaults
{
public:
    static inline const QString profilesResource = QStringLiteral(":/res/configs/custom_gcode_profiles.json");

    // Loads the communication table. The script (not owned, may be null)
    // receives the blocks; the default block sets are loaded separately
    // (loadCustomGCodeDefaults).
    explicit CustomGCodeProfiles(CustomGCodeScript* script = nullptr);

    // Loads the profiles resource and builds the communication table.
    void ensureLoaded();
    // Builds the communication table of dialects 0 to 13 from the text of a
    // profiles resource. False (and all-off profiles) when it does not parse.
    bool loadProfiles(const QByteArray& json);

    // The dialect's profile, else the base dialect's (0), else a profile that
    // allows communication and leaves everything else off.
    CustomGCodeCommProfile profileFor(GCodeDialect dialect) const;

    QMap<GCodeDialect, CustomGCodeCommProfile> commTable;

    friend void setGCodeFlavor(CustomGCodeProfiles& profiles, GCodeDialect dialect);
};

// Reads the built-in defaults resource into the profiles' default block sets.
void loadCustomGCodeDefaults(CustomGCodeProfiles& profiles);
// Selects the dialect of the profiles and of their script; the blocks follow
// at the next blocksFor.
void setGCodeFlavor(CustomGCodeProfiles& profiles, GCodeDialect dialect);
