#pragma once

#include <QDateTime>
#include <QString>

struct UserDevice;

// The job log: a CSV file in the user's documents folder with one line per
// job sent to a machine (time, device, project, name in controller memory).
// Every field is quoted (RFC 4180), and a field that a spreadsheet would take
// for a formula gets a leading "'", so a project or device name can neither
// break the columns nor run as a formula. GUI thread only.
class JobLog
{
public:
    static inline const QString header = QStringLiteral("Timestamp,Device,Project,Sent File");

    // The log in the given folder, which is created when missing.
    explicit JobLog(const QString& folder);
    // The log in the documents folder.
    static JobLog inDocuments();

    QString path() const { return filePath; }
    // Appends one line (a new file starts with the header line); false when
    // the file cannot be written, which the job road ignores.
    bool append(const QString& device, const QString& project, const QString& sentFile,
                const QDateTime& when = QDateTime::currentDateTime()) const;

    // The device column: the record's name, " - " and its kind when set.
    static QString deviceLabel(const UserDevice* device);
    // One quoted, formula-guarded field.
    static QString field(const QString& text);

private:
    QString filePath;
};
