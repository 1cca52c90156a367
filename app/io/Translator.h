#pragma once

#include "io/ImportColorMap.h"
#include "io/ImportLimits.h"
#include "io/ImportWarnings.h"

#include "geometry/Point2.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class AppContext;
class Preferences;
class QBuffer;
class QIODevice;
class Shape;

// One art format family: reads the whole content of a file into one new
// shape (as a rule a group of the imported shapes, already on palette layers)
// or writes shapes to an open device. A translator serves one Import or
// Export call and is then deleted, so its colour map always starts empty.
class Translator
{
public:
    Translator() = default;
    virtual ~Translator() = default;
    Translator(const Translator&) = delete;
    Translator& operator=(const Translator&) = delete;

    // The format's display name.
    virtual QString GetName() const = 0;
    // A new shape owned by the caller, or null when nothing was read.
    virtual Shape* Import(const char* data, qint64 size);
    // Writes the shapes; the base writes nothing and fails.
    virtual bool Export(const QList<Shape*>& shapes, QIODevice* device);

    ImportColorMap colorMap;
    ImportLimits limits;
    // What the import left out; shown by reportWarnings after the import.
    ImportWarnings warnings;
    // What the import says of the drawing as a whole (a large drawing's memory), whole sentences
    // shown by reportWarnings before the warnings, apart from their heading.
    QStringList notes;
    // The folder that references inside the file (linked images) resolve
    // against. Only the open and import commands set it, for a file the user
    // chose; pasted or dropped data resolves nothing.
    std::optional<QString> sourceFolder;
    // No message boxes (callers that import data of their own making).
    bool silentErrors = false;

    // The preferences whose import and export options the format follows
    // (units, tolerances, colour matching, fonts, mirroring), the colour map's
    // too; none: the options' fallbacks. The opener sets them from its context.
    void setPreferences(const Preferences* preferences);
    // The context's preferences, work area and project file name.
    void setContext(const AppContext& context);
    const Preferences* preferences() const { return prefs; }
    // The machine's work area (mm): where a mirrored machine's page lies.
    Point2 workArea;
    // The open project's file name, which an export names as its title.
    QString projectFileName;

protected:
    const Preferences* prefs = nullptr;

    // Opens the buffer for reading over a copy of the caller's bytes; false
    // for no bytes.
    static bool openInput(QBuffer& buffer, const char* data, qint64 size);
    // One message of the notes and of the warnings under their heading, titled for the format
    // (the debug log instead with silentErrors); nothing when there are neither.
    void reportWarnings(const QString& title) const;
};
