#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class OperationsExport;
}
struct UserDevice;

// The "Output File" line of a wizard page that exports operations: keeps the
// typed name as a base name and an extension, so that the host can build the
// final name with the extension the device last used. The host sets the
// working folder and reports the export's outcome through the two signals;
// the widget never emits them itself. GUI thread only.
class OperationsExport : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit OperationsExport(QWidget* parent = nullptr);
    ~OperationsExport() override;

    void setFolder(const QString& folder) { workingFolder = folder; }
    // What a cleared name falls back to: the project's file name, else the
    // device's last export extension. The device outlives the widget.
    void setDefaults(const QString& projectFileName, const UserDevice* device)
    {
        projectName = projectFileName;
        lastExportDevice = device;
    }
    QString folder() const { return workingFolder; }
    QString baseName() const { return base; }
    QString extension() const { return suffix; }

    // Writes the job into the working folder (made when missing) through
    // writeJob, as the typed name's last path component (so "../x" stays in
    // the folder; "job" when there is none) with its extension, else
    // defaultExtension. False when the folder or the file could not be made.
    bool exportToFolder(const std::function<bool(const QString& path)>& writeJob, const QString& defaultExtension);

signals:
    void ExportCompleted();
    void ExportCancelled();

private slots:
    // Splits the typed name (or, when it is empty, the project's file name)
    // at the last dot of its file name; without one the extension is the
    // device's "LastExportExt" (kept when the device has none).
    void _onFilenameChanged();

private:
    std::unique_ptr<Ui::OperationsExport> ui;
    QString base;
    QString suffix;
    QString workingFolder;
    QString projectName;
    const UserDevice* lastExportDevice = nullptr;
};
