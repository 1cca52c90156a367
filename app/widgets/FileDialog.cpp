#include "widgets/FileDialog.h"

#include "messages/AlertBox.h"
#include "messages/MessageBoxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The folder itself, or the nearest one above it that exists: the toolkit
// takes a missing folder's last part for a file name ("Documents" on an
// account without that folder).
QString existingFolder(const QString& folder)
{
    if (folder.isEmpty())
        return folder;
    QFileInfo info(QDir::cleanPath(QDir::current().absoluteFilePath(folder)));
    while (!info.isDir() && !info.isRoot())
        info.setFile(info.absolutePath());
    return info.absoluteFilePath();
}

FileDialogBypass& installedBypass()
{
    static FileDialogBypass bypass;
    return bypass;
}

std::optional<FileDialogAnswer> runToolkitDialog(const FileDialogRequest& request)
{
    QFileDialog dialog(request.parent, request.caption, existingFolder(request.startFolder));
    dialog.setNameFilters(request.filters);
    if (request.mode == SaveFile) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        if (!request.defaultName.isEmpty())
            dialog.selectFile(request.defaultName);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.mode == OpenManyFiles ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    if (request.filterIndex >= 0 && request.filterIndex < request.filters.size())
        dialog.selectNameFilter(request.filters[request.filterIndex]);
    if (const FileDialogBypass& bypass = installedBypass(); bypass && bypass())
        dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return FileDialogAnswer{dialog.selectedFiles(), int(request.filters.indexOf(dialog.selectedNameFilter()))};
}

FileDialogRunner& installedRunner()
{
    static FileDialogRunner runner;
    return runner;
}

std::optional<FileDialogAnswer> runDialog(const FileDialogRequest& request)
{
    const FileDialogRunner& runner = installedRunner();
    return runner ? runner(request) : runToolkitDialog(request);
}

bool listsExtension(const QStringList& filters, const QString& extension)
{
    for (const QString& filter : filters) {
        if (filterExtensions(filter).contains(extension, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The toolkit's dialog asked about the name it returned, not about the one
// completed here.
bool mayReplaceCompletedName(QWidget* parent, const QString& path)
{
    const QString text = QCoreApplication::translate("FileDialog", "%1 already exists.\nDo you want to replace it?")
                             .arg(QDir::toNativeSeparators(path));
    return askWarningTwoWay(QCoreApplication::translate("FileDialog", "Confirm Save As"), plainAlertText(text),
                            QCoreApplication::translate("FileDialog", "&Replace"),
                            QCoreApplication::translate("FileDialog", "&Choose Another Name"), false, parent);
}

} // namespace

void setFileDialogRunner(FileDialogRunner runner)
{
    installedRunner() = std::move(runner);
}

void setFileDialogBypass(FileDialogBypass bypass)
{
    installedBypass() = std::move(bypass);
}

QStringList filterExtensions(const QString& filter)
{
    const qsizetype open = filter.indexOf(QLatin1Char('('));
    if (open < 0)
        return {};
    QString patterns = filter.mid(open + 1);
    patterns.chop(1); // the closing parenthesis
    QStringList extensions;
    for (const QString& pattern : patterns.split(QRegularExpression(QStringLiteral("[ ;]")), Qt::SkipEmptyParts)) {
        // "*" and "*.*" name no extension a file could be given.
        const QString extension = pattern.startsWith(QStringLiteral("*.")) ? pattern.mid(2) : QString();
        if (!extension.isEmpty() && !extension.contains(QLatin1Char('*')) && !extension.contains(QLatin1Char('?')))
            extensions.append(extension);
    }
    return extensions;
}

QString completeSavedFileName(const QString& name, const QStringList& filters, int filterIndex,
                              const QString& defaultSuffix)
{
    const QFileInfo info(name);
    const QString extension = info.suffix();
    const bool hasExtension = !extension.isEmpty();
    QString completed;
    if (defaultSuffix.isEmpty()) {
        if (hasExtension && listsExtension(filters, extension))
            return name;
        const QStringList candidates =
            filterIndex >= 0 && filterIndex < filters.size() ? filterExtensions(filters[filterIndex]) : QStringList();
        if (candidates.isEmpty())
            return name;
        completed = name + QLatin1Char('.') + candidates.first();
    } else if (hasExtension) {
        if (extension.compare(defaultSuffix, Qt::CaseInsensitive) == 0 || listsExtension(filters, extension))
            return name;
        completed = name + QLatin1Char('.') + defaultSuffix;
    } else {
        completed = info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.') + defaultSuffix;
    }
    return QFileInfo(completed).absoluteFilePath();
}

QStringList showFileDialog(QWidget* parent, QString caption, QStringList filters, int& filterIndex,
                           QString startFolder, int mode, QString defaultName, QString defaultSuffix)
{
    FileDialogRequest request{parent, caption, filters, filterIndex, startFolder, mode, defaultName};
    for (;;) {
        const std::optional<FileDialogAnswer> answer = runDialog(request);
        if (!answer || answer->files.isEmpty())
            return {};
        QStringList files;
        for (const QString& file : answer->files)
            files.append(QDir::fromNativeSeparators(file));
        filterIndex = answer->filterIndex;
        if (mode != SaveFile)
            return files;
        const QString completed = completeSavedFileName(files.first(), filters, filterIndex, defaultSuffix);
        if (completed == files.first() || !QFileInfo::exists(completed) || mayReplaceCompletedName(parent, completed)) {
            files.first() = completed;
            return files;
        }
        // Asked again, starting from the completed name.
        request.filterIndex = filterIndex;
        request.startFolder = QFileInfo(completed).absolutePath();
        request.defaultName = QFileInfo(completed).fileName();
    }
}

QStringList openFilesDialog(QWidget* parent, QString caption, QString filter, QString startFolder, int mode,
                            QString defaultName, QString defaultSuffix)
{
    int filterIndex = 0;
    return showFileDialog(parent, caption, {filter}, filterIndex, startFolder, mode, defaultName, defaultSuffix);
}
