#pragma once

#include "theme/SettingsFolder.h"

#include <QMap>
#include <QString>

// Process environment variables (the toolkit's high-DPI switches) that must be
// in place before the application object exists. Kept in "env.json" of the
// environment folder; construct one, use it, drop it.
class EnvironmentSettings
{
public:
    // Writes the defaults to "env.json" when it is missing, then loads it.
    explicit EnvironmentSettings(const QString& folder = environmentFolder());

    // Reads "env.json": the known variables only, a member that is not a text
    // reads as empty, a missing one as its default. Unreadable: unchanged.
    void load();
    // Replaces "env.json" with the values (indented JSON).
    bool save() const;
    // Puts the values into the process environment, except variables the
    // user's environment already sets.
    void apply() const;

    bool highDpiScaling() const;
    bool roundScaleFactor() const;
    void setHighDpiScaling(bool on);
    void setRoundScaleFactor(bool on);

    QString filePath() const;

    QMap<QString, QString> defaults;
    QMap<QString, QString> values;

private:
    bool write(const QMap<QString, QString>& variables) const;

    QString folder;
};
