#include "job/OperationsExport.h"

#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"

#include "ui_OperationsExport.h"

#include <QDir>
#include <QFileInfo>

OperationsExport::OperationsExport(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::OperationsExport>())
{
    ui->setupUi(this);
    connect(ui->leOutputFile, &QLineEdit::editingFinished, this, &OperationsExport::_onFilenameChanged);
}

OperationsExport::~OperationsExport() = default;

void OperationsExport::_onFilenameChanged()
{
    base = ui->leOutputFile->text();
    if (base.isEmpty())
        base = projectName;
    // Only the file name's dot counts: "set.2/sign" has no extension.
    const QString name = QFileInfo(base).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0 && base.endsWith(name)) {
        suffix = name.mid(dot + 1);
        base.chop(name.size() - dot);
        return;
    }
    if (lastExportDevice)
        readJsonString(lastExportDevice->Settings, QLatin1StringView("LastExportExt"), suffix);
}

bool OperationsExport::exportToFolder(const std::function<bool(const QString& path)>& writeJob,
                                      const QString& defaultExtension)
{
    _onFilenameChanged();
    QString name = QFileInfo(base).fileName();
    if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String("."))
        name = QStringLiteral("job");
    const QString extension = suffix.isEmpty() ? defaultExtension : suffix;
    if (workingFolder.isEmpty() || !QDir().mkpath(workingFolder) || !writeJob)
        return false;
    return writeJob(QDir(workingFolder).filePath(extension.isEmpty() ? name : name + QLatin1Char('.') + extension));
}
