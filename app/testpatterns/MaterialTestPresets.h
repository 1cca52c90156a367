#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The material test's presets: the built-in ones compiled in, read-only, and
// the user's in "material_test_presets.qvmt" of the settings folder's presets
// folder. A preset file ("qvmt") is one JSON object from preset name to
// preset object. The user file is outside input: one that exists but cannot
// be read is kept under a backup name before the first write replaces it.
class MaterialTestPresets
{
public:
    // userFile empty: the user presets file of the settings folder.
    explicit MaterialTestPresets(const QString& userFile = QString());

    // Reads both sources; true when the user file gave a value.
    bool loadPresets();
    // Reads the user file alone (the built-in presets are left as they are).
    bool loadUserPresets();
    // Writes the user presets (through a temporary file); false with
    // errorText() when it fails.
    bool saveUserPresets();

    // The name an imported preset is stored under: its own, or when a user
    // preset has it, the name with the date and time (made unique).
    QString importedName(const QString& name, const QDateTime& now) const;

    QString userFilePath() const { return userFile; }
    QString errorText() const { return lastError; }
    // The file the unreadable user presets were kept in (empty: none).
    QString backupPath() const { return backup; }

    QVariantMap builtIn;
    QVariantMap user;

    static constexpr const char* extension = "qvmt";
    static constexpr const char* builtInResource = ":/res/misc/MaterialTestPresets.qvmt";
    static QString defaultUserFile();
    // The compiled-in presets, read on the first call (empty when unreadable).
    static const QVariantMap& builtInPresets();
    // The file dialogs' one filter.
    static QString fileFilter();

private:
    bool keepUnreadableFile();

    QString userFile;
    QString lastError;
    QString backup;
    bool unreadable = false; // the file exists but gave no presets: keep it before writing
};

// A preset file chosen for import: its presets, or the message that says why
// there are none (the reader's error text, "Image preset import data is
// invalid." or "No data found in preset import file.").
std::optional<QVariantMap> readPresetFile(const QString& path, QString& error);
// Writes the presets as one preset file; false with the error text.
bool writePresetFile(const QString& path, const QVariantMap& presets, QString& error);
