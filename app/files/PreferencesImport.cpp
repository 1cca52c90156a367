#include "files/PreferencesImport.h"

#include "base/FileContents.h"
#include "document/BundleManifest.h"
#include "device/LensRecordCheck.h"
#include "document/ProjectDocument.h"
#include "widgets/FileDialog.h"
#include "messages/AlertBox.h"
#include "messages/MessageBoxes.h"
#include "prefs/ImportedFirmwarePaths.h"
#include "prefs/PreferenceFiles.h"
#include "theme/SettingsFolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("MainWindow", text);
}

constexpr const char* titleText = "Import Preferences";
// "prefs.ini" is far smaller; a larger file is no preferences file.
constexpr qint64 maxPreferencesBytes = qint64(64) << 20;

bool hasExtension(const QString& path, const char* extension)
{
    return QFileInfo(path).suffix().compare(QLatin1String(extension), Qt::CaseInsensitive) == 0;
}

bool isBundle(const QString& path)
{
    return isBundleSuffix(QFileInfo(path).suffix());
}

bool isPreferencesDocument(const QString& path)
{
    // The cap sizes the read buffer: no larger than the file.
    const qint64 cap = qMin(QFileInfo(path).size(), maxPreferencesBytes);
    const std::optional<QByteArray> bytes = readFileContents(path, cap);
    return bytes && QJsonDocument::fromJson(*bytes).isObject();
}

} // namespace

QString choosePreferencesImportFile(QWidget* parent, const ProjectDocument* document, bool confirmPlain)
{
    if (document && !document->IsPristine()) {
        showCriticalMessage(tr(titleText),
                            tr("You may not import preferences with an active project. Please select File > New from "
                               "the menu and try again."),
                            false, false, parent);
        return {};
    }
    const QString filter = tr("%1 Preferences (*.%2 *.%3 *.%4)")
                               .arg(QStringLiteral("Corvane"), QStringLiteral("qvprefs"), QStringLiteral("qvzip"),
                                    QStringLiteral("qvvendor"));
    const QStringList files = openFilesDialog(parent, tr("Import Preferences"), filter, documentsFolderPath(),
                                              OpenOneFile, QString(), QString());
    if (files.isEmpty() || files.first().isEmpty())
        return {};
    const QString path = files.first();
    if (confirmPlain && hasExtension(path, "qvprefs") &&
        !showWarningMessage(tr(titleText), tr("Current preferences will be overwritten. Continue?"), true, true, parent))
        return {};
    return path;
}

PreferencesImportResult importPreferencesFile(Preferences* prefs, const QString& path, QWidget* parent,
                                              FirmwarePaths firmware)
{
    if (path.isEmpty())
        return PreferencesImportResult::Nothing;
    if (isBundle(path))
        return PreferencesImportResult::Bundle;
    if (!isPreferencesDocument(path)) {
        showCriticalMessage(tr(titleText),
                            plainAlertText(tr("'%1' is not a preferences file. Nothing was imported.").arg(path)),
                            false, false, parent);
        return PreferencesImportResult::Nothing;
    }
    if (prefs)
        savePreferencesWithBackup(*prefs);
    QStringList dropped;
    QStringList refusedLenses;
    if (!restorePreferencesBackup(path, firmware, &dropped, &refusedLenses))
        return PreferencesImportResult::Nothing;
    QStringList notes{importedFirmwareNote(dropped), refusedCameraRecordsNote(refusedLenses)};
    notes.removeAll(QString());
    if (!notes.isEmpty())
        showInfoMessage(tr(titleText), plainAlertText(notes.join(QStringLiteral("\n\n"))), false, false, parent);
    return PreferencesImportResult::Preferences;
}
