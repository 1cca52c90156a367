#include "job/MachineFile.h"

#include "base/FileContents.h"
#include "widgets/FileDialog.h"
#include "messages/MessageBoxes.h"

#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "laser/framework/Protocol.h"
#include "context/MachineSession.h"
#include "context/AppContext.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

QString setting(const UserDevice& device, const char* key)
{
    return device.Settings.value(QLatin1String(key)).toString();
}

QString productName()
{
    return QCoreApplication::applicationName();
}

// The "(*.ext)" extension of a stored filter text; empty without one.
QString extensionOfFilter(const QString& filter)
{
    static const QRegularExpression pattern(QStringLiteral(R"(\(\*\.([^ )]+))"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

QStringList MachineFile::orderedExtensions(QStringList extensions, const QString& preferred)
{
    const qsizetype at = preferred.isEmpty() ? -1 : extensions.indexOf(preferred);
    if (at > 0)
        extensions.move(at, 0);
    return extensions;
}

QString MachineFile::filter(const QString& typeName, const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& extension : extensions)
        if (!patterns.contains(QStringLiteral("*.") + extension))
            patterns.append(QStringLiteral("*.") + extension);
    return typeName + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString MachineFile::askSavePath(QWidget* parent, Protocol& driver, UserDevice& device, const QString& projectPath)
{
    const QString typeName = driver.GetFileTypeName();
    const QStringList extensions =
        orderedExtensions(driver.GetJobFileExtensions(), setting(device, "LastExportExt"));
    const QString suggested = projectPath.isEmpty() ? QString() : QFileInfo(projectPath).completeBaseName();
    const QStringList chosen = openFilesDialog(
        parent, QCoreApplication::translate("MainWindow", "Save %1").arg(typeName), filter(typeName, extensions),
        setting(device, "LastMachineFilePath"), SaveFile, suggested, extensions.value(0));
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return {};
    QString path = chosen.first();
    const QFileInfo info(path);
    device.Settings.insert(QStringLiteral("LastMachineFilePath"), info.absolutePath());
    device.Settings.insert(QStringLiteral("LastExportExt"), info.suffix());
    if (info.suffix().isEmpty()) {
        const QString extension = extensionOfFilter(setting(device, "LastMachineFileExtension"));
        if (!extension.isEmpty())
            path += QLatin1Char('.') + extension;
    }
    return path;
}

bool MachineFile::write(const QString& path, const QByteArray& data, QWidget* parent)
{
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        const qint64 total = data.size();
        QProgressDialog progress(QCoreApplication::translate("MainWindow", "Writing ..."), QString(), 0,
                                 int(total / chunkBytes), parent);
        progress.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        progress.setMinimumWidth(300);
        progress.setMinimumDuration(200);
        progress.setWindowModality(Qt::WindowModal);
        for (qint64 written = 0; ok && written < total;) {
            const qint64 length = std::min(chunkBytes, total - written);
            ok = file.write(data.constData() + written, length) == length;
            written += length;
            progress.setValue(int(written / chunkBytes));
            progress.setLabelText(QCoreApplication::translate("MainWindow", "Writing %1 of %2 Mb...")
                                      .arg(written / (1024 * 1024))
                                      .arg(total / (1024 * 1024)));
        }
        progress.setValue(progress.maximum());
        // The rename happens only when every byte reached the disk.
        ok = ok && commitSaveFile(file);
    }
    if (!ok) {
        file.cancelWriting();
        showCriticalMessage(QCoreApplication::translate("MainWindow", "Save failed"),
                            QCoreApplication::translate("MainWindow", "%1 was unable to write to '%2'")
                                .arg(productName(), path),
                            false, false, parent);
    }
    return ok;
}

void MachineFile::upload(AppContext& context, QWidget* parent, bool upload)
{
    Protocol* driver = context.machine().driver();
    UserDevice* device = context.currentDevice();
    if (!driver || !device)
        return;
    // The file runs at once (an upload too runs after storing): the Start gate first.
    if (!context.checkStart(parent))
        return;
    const QString typeName = driver->GetFileTypeName();
    const QStringList chosen = openFilesDialog(
        parent, QCoreApplication::translate("MainWindow", "Open %1").arg(typeName),
        filter(typeName, driver->GetJobFileExtensions()), setting(*device, "LastMachineFilePath"), OpenOneFile,
        QString(), QString());
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    const QString path = chosen.first();
    device->Settings.insert(QStringLiteral("LastMachineFilePath"), QFileInfo(path).absolutePath());

    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    // A file too large to hold in one buffer is refused with its reason, never dropped silently.
    const bool tooLarge = opened && file.size() >= qint64(std::numeric_limits<int>::max());
    if (!opened || tooLarge) {
        const QString reason = tooLarge ? QCoreApplication::translate("MainWindow", "The file is too large.")
                                        : file.errorString();
        showCriticalMessage(QCoreApplication::translate("MainWindow", "Open failed"),
                            QCoreApplication::translate("MainWindow", "%1 was unable to open '%2'")
                                    .arg(productName(), path) +
                                QStringLiteral("\n") + reason,
                            false, false, parent);
        return;
    }
    const QByteArray data = file.readAll();
    if (data.isEmpty())
        return;
    ProjectDocument* document = context.document();
    const QByteArray kept = document ? document->sendName : QByteArray();
    const QByteArray name = QFileInfo(path).baseName().toUpper().toUtf8();
    if (document)
        document->sendName = name;
    if (upload)
        driver->UploadFile(data, QString::fromUtf8(name), true, true);
    else
        driver->SendJob(data, true, false);
    if (document)
        document->sendName = kept;
}
