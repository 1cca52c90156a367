#include "prefs/PreferencesTransfer.h"

#include "messages/AlertBox.h"
#include "messages/AlertIcons.h"
#include "prefs/PrefsBackupHandler.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

namespace {

const QString releaseBuildChannel = QStringLiteral("Release");
const QString preferencesFileName = QStringLiteral("prefs.ini");

QString translated(const char* text)
{
    return QCoreApplication::translate("PreferencesTransfer", text);
}

bool transferWanted(const QString& channel, const QString& current, const QString& release)
{
    if (channel == releaseBuildChannel || !PrefsBackupHandler().backups().isEmpty() ||
        !settingsFolderOverride().isEmpty() || current == release)
        return false;
    return !QFileInfo::exists(current + QLatin1Char('/') + preferencesFileName) &&
           QFileInfo::exists(release + QLatin1Char('/') + preferencesFileName);
}

bool askForTransfer()
{
    const QString text =
        translated("You appear to be running a pre-release version of %1 without existing preferences.\n\n"
                   "However we have detected preferences from a release version.\n\n"
                   "Would you like those release preferences transfered to this pre-release version?")
            .arg(appProductName());
    return showAlertMessage(translated("Preferences Transfer"), text, alertIcon(AlertIcon::Information), true, false,
                            nullptr);
}

void reportTransfer(bool arrived, const QString& release, const QString& current)
{
    const QString from = QFileInfo(release).absoluteFilePath();
    const QString to = QFileInfo(current).absoluteFilePath();
    const QString text = arrived
        ? translated("Preferences have been transfered from: \n\n%1 \nto \n%2 \n\n"
                     "%3 will now continue to launch with these preferences.")
              .arg(from, to, appProductName())
        : translated("The preferences could not be transferred from: \n\n%1 \nto \n%2 \n\n"
                     "%3 will now continue to launch with default preferences.")
              .arg(from, to, appProductName());
    // The folder names come from outside: shown as written, never as markup.
    const QPixmap& icon = alertIcon(arrived ? AlertIcon::Information : AlertIcon::Warning);
    showAlertMessage(translated("Preferences Transfer"), plainAlertText(text), icon, false, false, nullptr);
}

bool isSameOrInside(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

// The path with every link of its existing part resolved; the part that does
// not exist yet is appended as it stands.
QString realPath(const QString& path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    while (!QFileInfo::exists(existing) && existing != QDir::rootPath()) {
        missing.prepend(QFileInfo(existing).fileName());
        existing = QFileInfo(existing).absolutePath();
    }
    QString real = QFileInfo(existing).canonicalFilePath();
    for (const QString& part : missing)
        real += QLatin1Char('/') + part;
    return QDir::cleanPath(real);
}

void copyEntries(const QDir& source, const QDir& target)
{
    const QFileInfoList entries =
        source.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        const QString destination = target.absoluteFilePath(entry.fileName());
        if (entry.isDir()) {
            if (!target.exists(entry.fileName()) && !target.mkdir(entry.fileName())) {
                qWarning().noquote() << "Unable to create" << destination;
                continue;
            }
            copyEntries(QDir(entry.absoluteFilePath()), QDir(destination));
        } else {
            qDebug().noquote() << "Copying " + entry.absoluteFilePath() + " to " + destination;
            // An existing file keeps its content (copy refuses to overwrite).
            QFile::copy(entry.absoluteFilePath(), destination);
        }
    }
}

} // namespace

bool copyFolderRecursively(const QString& source, const QString& target)
{
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isDir())
        return false;
    const QString canonicalSource = sourceInfo.canonicalFilePath();
    if (isSameOrInside(realPath(target), canonicalSource)) {
        qWarning().noquote() << "Refusing to copy" << canonicalSource << "into itself:" << target;
        return false;
    }
    if (!QDir().mkpath(target))
        return false;
    const QString canonicalTarget = QFileInfo(target).canonicalFilePath();
    qDebug().noquote() << "Copying " + canonicalSource + " to " + canonicalTarget;
    copyEntries(QDir(canonicalSource), QDir(canonicalTarget));
    return true;
}

void transferPreferences(const QString& releaseChannel, const QString& releaseFolder)
{
    const QString current = settingsFolder();
    if (!transferWanted(releaseChannel, current, releaseFolder))
        return;
    prepareAlertIcons(static_cast<float>(qApp->devicePixelRatio()));
    if (!askForTransfer())
        return;
    copyFolderRecursively(releaseFolder, current);
    reportTransfer(QFileInfo::exists(current + QLatin1Char('/') + preferencesFileName), releaseFolder, current);
}
