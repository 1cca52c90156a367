#pragma once

#include <QString>
#include <QVariant>

// What project documents, project files and the optimisation dialog read and
// write of the user's preferences, by key. The preferences store installs
// itself here (setProjectPreferences); until it does, and in tests, an
// in-memory store with the built-in defaults answers. GUI thread only.
class ProjectPreferences
{
public:
    virtual ~ProjectPreferences() = default;
    // The stored value, or the built-in default of the key.
    virtual QVariant value(const QString& key) const = 0;
    // The job-origin keys ("CutOrigin", "AlignH", "AlignV") also go to the
    // current device record in the real store.
    virtual void setValue(const QString& key, const QVariant& value) = 0;

    bool boolValue(const QString& key) const { return value(key).toBool(); }
    int intValue(const QString& key) const { return value(key).toInt(); }
    float floatValue(const QString& key) const { return value(key).toFloat(); }
};

// Keys with built-in defaults in a map; anything set is kept in memory.
class MemoryProjectPreferences : public ProjectPreferences
{
public:
    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void clear() { values.clear(); }

    // The default of a key (an invalid value for an unknown key).
    static QVariant builtInDefault(const QString& key);

private:
    QVariantMap values;
};

// The built-in store, in the global state record.
MemoryProjectPreferences& builtInProjectPreferences();
// The installed store, or the built-in one.
ProjectPreferences& projectPreferences();
// Installs a store (not owned); none puts the built-in one back, emptied.
void setProjectPreferences(ProjectPreferences* preferences);
