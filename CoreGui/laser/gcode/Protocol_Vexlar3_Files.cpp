// The Vexlar Pro's job files: list, run, delete and upload in "/jobs".
#include "laser/gcode/Protocol_Vexlar3.h"

#include "document/ProjectDocument.h"
#include "laser/framework/ControllerFileEntry.h"
#include "laser/framework/ControllerFileName.h"
#include "laser/framework/TargetFileNameQuestion.h"
#include "laser/gcode/StatusPollSuspension.h"

#include <QCoreApplication>
#include <QDebug>

namespace {
constexpr int listTimeoutMs = 3000;
constexpr int uploadIdlePolls = 50;    // 5 s without progress fail the upload
constexpr char vexlarUploadEnd = '\x1a';

} // namespace

bool Protocol_Vexlar3::acceptName(const QString& name)
{
    if (isValidControllerFileName(name))
        return true;
    reportMessage(MsgError, controllerFileNameRefusal(name));
    return false;
}

bool Protocol_Vexlar3::ListFiles(QList<ControllerFileEntry>& files, bool)
{
    if (!streamThread())
        return false;
    QByteArray reply;
    if (!QueryReply("ls /jobs\n", reply, listTimeoutMs))
        return false;
    qDebug().noquote() << "Captured:\n" << reply << "\n" << reply.toHex();
    if (reply.startsWith("Could not open directory"))
        return true; // no job folder yet: no jobs
    const qsizetype extension = qsizetype(qstrlen(jobExtension));
    for (const QByteArray& line : reply.split('\n')) {
        const QByteArray entry = line.trimmed();
        if (!entry.endsWith(jobExtension))
            continue;
        const QByteArray name = entry.chopped(extension);
        // A name the controller lists but commands could not carry safely.
        if (!acceptName(QString::fromLatin1(name)))
            continue;
        files.append({name, {}});
    }
    return true;
}

bool Protocol_Vexlar3::RunFileByName(const QString& name)
{
    if (!acceptName(name))
        return false;
    return SendCommand("M23 " + QByteArray(jobFolder) + name.toLatin1() + jobExtension + '\n', true);
}

bool Protocol_Vexlar3::DeleteFileByName(const QString& name)
{
    if (!acceptName(name))
        return false;
    return SendCommand("rm " + QByteArray(jobFolder) + name.toLatin1() + jobExtension + '\n', true);
}

bool Protocol_Vexlar3::RunFile(int index)
{
    QList<ControllerFileEntry> files;
    if (!ListFiles(files, false) || index < 0 || index >= files.size())
        return false;
    return RunFileByName(QString::fromLatin1(files[index].name));
}

bool Protocol_Vexlar3::DeleteFile(int index)
{
    QList<ControllerFileEntry> files;
    if (!ListFiles(files, false) || index < 0 || index >= files.size())
        return false;
    return DeleteFileByName(QString::fromLatin1(files[index].name));
}

bool Protocol_Vexlar3::DeleteAllFiles()
{
    QList<ControllerFileEntry> files;
    if (!ListFiles(files, false))
        return false;
    for (const ControllerFileEntry& file : files) {
        if (!DeleteFileByName(QString::fromLatin1(file.name)))
            return false;
    }
    return true;
}

// The given name, else the document's target name, else "job1", cut to 32
// bytes; the user confirms or changes it when the document asks for that.
QString Protocol_Vexlar3::chooseJobName(const QString& given, bool& cancelled)
{
    cancelled = false;
    ProjectDocument* document = currentDocument();
    QByteArray name = given.toLatin1();
    if (name.isEmpty() && document)
        name = document->sendName;
    name = name.isEmpty() ? QByteArray(defaultJobName) : name.left(controllerFileNameMaxLength);
    QString chosen = QString::fromLatin1(name);
    if (document && document->AskForSendName) {
        bool overwrite = true; // the upload replaces a file of the same name
        if (!askTargetFileName(this, QCoreApplication::translate("Vexlar3Protocol", "Enter a name for the target file"),
                               QCoreApplication::translate("RuidaProtocol", "Filename: ", "enter filename prompt"),
                               controllerFileNameMaxLength, chosen, overwrite, false)) {
            cancelled = true;
            return {};
        }
    }
    if (document)
        document->sendName = chosen.toLatin1();
    return chosen;
}

int Protocol_Vexlar3::UploadFile(const QByteArray& data, const QString& given, bool runAfterUpload, bool)
{
    if (data.contains(vexlarUploadEnd)) {
        reportMessage(MsgError, tr("The job holds the byte that ends an upload (26) and cannot be stored."));
        return TransferNothingDone;
    }
    bool cancelled = false;
    const QString name = chooseJobName(given, cancelled);
    if (cancelled)
        return TransferNothingDone;
    if (!acceptName(name))
        return TransferNothingDone;
    const QByteArray path = QByteArray(jobFolder) + name.toLatin1() + jobExtension;
    const StatusPollSuspension suspended(streamThread());
    SendCommand("mkdir /jobs\n", true); // fails harmlessly when the folder exists
    if (!SendCommandAndWait("upload " + path + '\n' + data + vexlarUploadEnd + '\n', uploadIdlePolls)) {
        reportMessage(MsgControllerError, QStringLiteral("QV: Upload failed"));
        return TransferFailed;
    }
    settleAfterUpload();
    if (runAfterUpload && !SendCommand("M23 " + path + '\n', true))
        return TransferFailed;
    return TransferOk;
}
