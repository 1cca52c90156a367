#include "prefs/Preferences.h"
#include "prefs/PreferencesDocument.h"

#include "base/FileContents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSaveFile>

namespace {

Q_LOGGING_CATEGORY(lcPreferencesFile, "corvane.preferences")

// A preferences document is a few hundred kilobytes at most; anything far
// larger is not one, and is refused before it is read into memory.
constexpr qint64 maxPreferencesFileBytes = 64 * 1024 * 1024;

// The files hold camera addresses that may carry logins: owner only.
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool plainWrite(QIODevice& file, const QByteArray& bytes)
{
    return file.write(bytes) == bytes.size();
}

PreferencesFileWriter& fileWriter()
{
    static PreferencesFileWriter writer = plainWrite;
    return writer;
}

QString previousCopyPath(const QString& path)
{
    return path + QStringLiteral(".old");
}

// Replaces the file by write-and-rename: on any failure the file stays as it was.
bool writeWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcPreferencesFile) << "Couldn't open preferences file for writing" << path << file.errorString();
        return false;
    }
    // Before the rename, so the file never exists with wider access.
    file.setPermissions(ownerOnly);
    if (!fileWriter()(file, bytes)) {
        qCWarning(lcPreferencesFile) << "Couldn't write preferences file" << path << file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!commitSaveFile(file)) {
        qCWarning(lcPreferencesFile) << "Couldn't replace preferences file" << path << file.errorString();
        return false;
    }
    return true;
}

bool isPreferencesDocument(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    return error.error == QJsonParseError::NoError && document.isObject();
}

} // namespace

void setPreferencesFileWriter(PreferencesFileWriter writer)
{
    fileWriter() = writer ? std::move(writer) : PreferencesFileWriter(plainWrite);
}

Preferences::LoadResult Preferences::load(const QString& path, QJsonObject* document)
{
    LoadResult result = loadFile(path, document);
    const QString previous = previousCopyPath(path);
    if (result != Loaded && QFileInfo::exists(previous) && loadFile(previous, document) == Loaded) {
        qCWarning(lcPreferencesFile) << "Preferences read from the previous copy" << previous;
        result = Loaded;
    }
    if (result == Loaded)
        applyToCore();
    return result;
}

// One file, no retries: on this system a file that cannot be opened now will
// not open after waiting either.
Preferences::LoadResult Preferences::loadFile(const QString& path, QJsonObject* read)
{
    if (!QFileInfo::exists(path)) {
        qCWarning(lcPreferencesFile) << "No preferences file found" << path;
        return NoFile;
    }
    const std::optional<QByteArray> bytes = readFileContents(path, maxPreferencesFileBytes);
    if (!bytes) {
        qCWarning(lcPreferencesFile) << "Couldn't open preferences file for reading" << path;
        return Unreadable;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        // The parser's message and offset only: the content may hold logins.
        qCDebug(lcPreferencesFile) << "Preferences file" << path << "is no valid JSON:" << error.errorString()
                                   << "at offset" << error.offset;
        return Unreadable;
    }
    const QJsonObject object = document.isObject() ? document.object() : QJsonObject();
    if (read)
        *read = object;
    return fromJson(object) ? Loaded : Unreadable;
}

bool Preferences::save(const QString& path) const
{
    return writePreferencesText(path, preferencesDocumentText(*this));
}

bool writePreferencesText(const QString& path, const QByteArray& text)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        qCWarning(lcPreferencesFile) << "Couldn't create the preferences folder" << folder;
        return false;
    }
    // The file being replaced stays as ".old", as a copy: the current file is
    // never moved away before the new one is in place. A file that is no
    // preferences document (damaged) never replaces a good ".old".
    if (const std::optional<QByteArray> current = readFileContents(path, maxPreferencesFileBytes);
        current && isPreferencesDocument(*current) && !writeWhole(previousCopyPath(path), *current))
        return false;
    return writeWhole(path, text);
}
