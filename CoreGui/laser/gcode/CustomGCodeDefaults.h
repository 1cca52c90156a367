#pragma once

#include "laser/gcode/CustomGCodeDialects.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <utility>

class CustomGCodeScript;

// The default blocks of the custom G-code dialects and the device's own
// block texts: read from the built-in defaults resource, where each dialect
// names the dialect whose blocks fill its gaps ("inherits"), and handed to
// the script with the user's texts over them. The profiles object
// (CustomGCodeProfiles) is one of these.
class CustomGCodeDefaults
{
public:
    static inline const QString defaultsResource = QStringLiteral(":/res/configs/custom_gcode_defaults.json");

    // The script is not owned and may be null (then no blocks are applied).
    explicit CustomGCodeDefaults(CustomGCodeScript* script);

    // Reads the text of a defaults resource into the default block sets;
    // false (and no sets) when it does not parse.
    bool loadDefaults(const QByteArray& json);
    // Gives the script the blocks of the current dialect, with the user's
    // texts over them unless defaultsOnly. Without base blocks the script
    // keeps what it has.
    void blocksFor(bool defaultsOnly);
    // Stores the user's texts, leaving out those that are empty or equal to
    // the block's default in the dialect the texts are kept for (clearing a
    // text brings the default back), and applies the blocks. The dialect is
    // the one being saved: a text equal to the default of the dialect left
    // behind is the user's own under the new one. Returns the map stored.
    QMap<QString, QString> setUserBlocks(QMap<QString, QString> blocks, GCodeDialect keptFor);
    QMap<QString, QString> setUserBlocks(QMap<QString, QString> blocks)
    {
        return setUserBlocks(std::move(blocks), dialectNumber);
    }

    // The resolved default set of a dialect; empty when it has none.
    QMap<QString, QString> defaultBlocks(GCodeDialect dialect);

    CustomGCodeScript* script() const { return gcodeScript; }
    GCodeDialect dialect() const { return dialectNumber; }

    QMap<QString, QString> userBlocks; // block name to the device's text

protected:
    CustomGCodeScript* gcodeScript;
    GCodeDialect dialectNumber = GCodeDialect::Base;

private:
    void resolveDefaults();

    QMap<GCodeDialect, QMap<QString, QString>> setsRead;
    QMap<GCodeDialect, GCodeDialect> setParents;
    QMap<GCodeDialect, QMap<QString, QString>> setsResolved;
};
