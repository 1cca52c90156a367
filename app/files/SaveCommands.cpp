#include "files/SaveCommands.h"

#include "base/FileContents.h"
#include "canvas/EditWindow.h"
#include "context/AppContext.h"
#include "files/AutosaveKeeper.h"

#include "prefs/Preferences.h"
#include "context/ProjectSession.h"
#include "base/RenderPreferences.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "document/ProjectFile.h"
#include "document/VariableTextOutput.h"
#include "widgets/FileDialog.h"
#include "files/FileFilters.h"
#include "io/Translator.h"
#include "clipboard/TranslatorDescriptor.h"
#include "laser/framework/ProtocolMsgCallback.h"
#include "messages/MessageBoxes.h"
#include "shapes/BitmapShape.h"
#include "theme/SettingsFolder.h"
#include "undo/UndoHistory.h"
#include "undo/UndoSelection.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include <memory>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("MainWindow", text);
}

const QString productName = QStringLiteral("Corvane");
const QString untitledName = QStringLiteral("<untitled>");

QString folderOrDocuments(const QString& folder)
{
    return folder.isEmpty() ? documentsFolderPath() : folder;
}

QString projectFilter(const char* text, const char* extension)
{
    return tr(text).arg(productName, QLatin1String(extension));
}

// Asks for the target; empty when the user cancelled.
QString askSaveTarget(AppContext& context, bool asTemplate)
{
    const ProjectDocument& doc = *context.document();
    const Preferences* prefs = context.preferences();
    QString folder = documentsFolderPath();
    QString name;
    if (!doc.fileName.isEmpty() && doc.fileName != untitledName) {
        const QFileInfo info(doc.fileName);
        folder = info.absolutePath();
        name = info.completeBaseName();
    } else if (prefs && !prefs->LastProjectPath.isEmpty()) {
        folder = prefs->LastProjectPath;
    }
    QStringList filters;
    int filterIndex = 0;
    if (asTemplate) {
        filters << projectFilter("%1 Project Template (*.%2)", "qvt");
    } else {
        filters << projectFilter("%1 Legacy Project (*.%2)", "qvpj") << projectFilter("%1 Project (*.%2)", "qvpj2");
        filterIndex = 1;
    }
    const QString caption = asTemplate ? tr("Save Template") : tr("Save Project");
    const QStringList files =
        showFileDialog(context.dialogParent(), caption, filters, filterIndex, folder, SaveFile, name, QString());
    return files.isEmpty() ? QString() : files.first();
}

bool canCreateIn(const QString& target)
{
    const QFileInfo folder(QFileInfo(target).absolutePath());
    return folder.isDir() && folder.isWritable();
}

void showSaveFailed(AppContext& context, const QString& target, const QString& detail)
{
    const QString text = canCreateIn(target) ? tr("%1 encountered an error when saving '%2'")
                                             : tr("%1 was unable to create '%2'");
    QString message = text.arg(productName, target);
    if (!detail.isEmpty())
        message += QStringLiteral("\n\n") + detail;
    showCriticalMessage(tr("Save failed"), message, false, false, context.dialogParent());
}

void recordSavedProject(AppContext& context, const QString& target, const ProjectFileResult& result,
                        Preferences* prefs)
{
    ProjectDocument& doc = *context.document();
    doc.fileName = target;
    doc.fileStamp = result.stamp;
    // Undoing back to this point needs no save again.
    context.undo().markSaved();
    doc.markSaved();
    if (prefs) {
        prefs->ProjectSaveVersion = projectFormatVersionFor(target);
        prefs->addRecentFile(target);
    }
    context.showMessage(MsgStatus, tr("Project file saved as %1.").arg(QFileInfo(target).completeBaseName()));
    emit context.project().projectReplaced();
}

// The image of an exported bitmap, laid out as the device's output: mirrored
// where the shape's placement and the device's mirroring say so.
QImage exportedBitmapImage(BitmapShape& bitmap)
{
    QImage image = bitmap.ProcessedImage();
    if (image.isNull())
        image = bitmap.sourceImage;
    float angle = 0.0f;
    float shear = 0.0f;
    Point2 translation;
    Point2 scale;
    bitmap.GetWorldTransform().decompose(angle, translation, scale, shear);
    if (deviceMirrorX())
        scale.x = -scale.x;
    if (deviceMirrorY())
        scale.y = -scale.y;
    return image.mirrored(scale.x < 0.0f, scale.y >= 0.0f);
}

// The machine's own name, or its kind when it has none; empty without a device.
QString deviceName(const UserDevice* device)
{
    if (!device)
        return {};
    return device->DisplayName.isEmpty() ? device->Name : device->DisplayName;
}

bool isBitmapExtension(const QString& extension)
{
    static const QStringList extensions{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("bmp")};
    return extensions.contains(extension, Qt::CaseInsensitive);
}

// The filter's first extension appended to a name that has none.
QString withFilterSuffix(const QString& path, const QString& filter)
{
    const QStringList extensions = filterExtensions(filter);
    if (extensions.isEmpty())
        return path;
    return path + (path.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")) + extensions.first();
}

void exportThroughTranslator(AppContext& context, const QList<Shape*>& shapes, const QString& path)
{
    std::unique_ptr<Translator> translator(createTranslatorForExtension(QFileInfo(path).suffix(), TranslatorExport));
    if (!translator)
        return;
    translator->setContext(context);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        showCriticalMessage(tr("Save failed"), tr("%1 was unable to create '%2'").arg(productName, path), false,
                            false, context.dialogParent());
        return;
    }
    bool written = false;
    {
        // The file holds the texts a job would burn, not their templates.
        const VariableTextOutput variableOutput(context.document());
        written = translator->Export(shapes, &file) && commitSaveFile(file);
    }
    if (!written)
        showSaveFailed(context, path, file.errorString());
}

enum class ChangedFileAnswer { Overwrite = 0, SaveAs = 1, Cancel = 2 };

// The project's own file was written or replaced by someone else since it
// was read or saved here: the user says whether to write over it.
ChangedFileAnswer askAboutChangedFile(AppContext& context)
{
    return ChangedFileAnswer(askWarningThreeWay(
        tr("Project Changed on Disk"),
        tr("The file has changed on disk since it was opened. Overwrite it, Save As, or Cancel?"), tr("&Overwrite"),
        tr("Save &As"), tr("&Cancel"), int(ChangedFileAnswer::Cancel), context.dialogParent()));
}

// The autosave timer of the context; none in a context without one.
void stopAutosave(AppContext& context)
{
    if (AutosaveKeeper* keeper = context.autosave())
        keeper->stop();
}

void startAutosave(AppContext& context)
{
    if (AutosaveKeeper* keeper = context.autosave())
        keeper->start();
}

} // namespace

bool saveProject(AppContext& context, bool saveAs, bool asTemplate)
{
    ProjectDocument& doc = *context.document();
    if (EditWindow* canvas = context.canvas())
        canvas->setFocus();
    // A document read only in part is never written over its own file.
    const bool ownFile = !saveAs && !asTemplate && !doc.fileName.isEmpty() && !doc.loadIncomplete;
    QString target = ownFile ? doc.fileName : askSaveTarget(context, asTemplate);
    if (ownFile && projectFileChangedOnDisk(doc)) {
        switch (askAboutChangedFile(context)) {
        case ChangedFileAnswer::Overwrite: break;
        case ChangedFileAnswer::SaveAs: target = askSaveTarget(context, false); break;
        case ChangedFileAnswer::Cancel: return false;
        }
    }
    if (target.isEmpty())
        return false;
    stopAutosave(context);
    Preferences* prefs = context.preferences();
    if (prefs && !asTemplate)
        prefs->LastProjectPath = QFileInfo(target).absolutePath();

    const bool wasWritingAll = doc.writeAllLayers;
    doc.writeAllLayers = wasWritingAll || asTemplate;
    doc.UpdateThumbnail();
    const ProjectFileResult result = saveProjectFile(doc, target, deviceName(context.currentDevice()));
    doc.writeAllLayers = wasWritingAll;
    if (!result.ok) {
        showSaveFailed(context, target, result.error);
        startAutosave(context);
        return false;
    }
    if (asTemplate) {
        if (prefs)
            prefs->addRecentTemplate(target);
    } else {
        recordSavedProject(context, target, result, prefs);
    }
    if (AutosaveKeeper* keeper = context.autosave())
        keeper->removeRestoreAndAutosave();
    return true;
}

void exportShapes(AppContext& context)
{
    QList<Shape*> shapes = context.selection().list.shapes;
    QString caption = tr("Export selected vectors to file");
    if (shapes.isEmpty()) {
        caption = tr("Export project vectors to file");
        for (MinNode* node = context.document()->shapes.head; node; node = node->next)
            shapes.append(static_cast<Shape*>(node));
    }
    shapes.removeAll(nullptr);
    QStringList filters = exportFileFilter();
    const bool oneBitmap = shapes.size() == 1 && shapes.first()->GetType() == ShapeKind::Bitmap;
    if (oneBitmap)
        filters << tr("PNG file (*.png)") << tr("JPG file (*.jpg)") << tr("BMP file (*.bmp)");
    Preferences* prefs = context.preferences();
    int filterIndex = prefs ? int(filters.indexOf(prefs->LastExportType)) : -1;
    const QStringList files = showFileDialog(context.dialogParent(), caption, filters, filterIndex,
                                             folderOrDocuments(prefs ? prefs->LastExportPath : QString()), SaveFile,
                                             QString(), QString());
    if (files.isEmpty())
        return;
    QString path = files.first();
    const QString filter = filterIndex >= 0 && filterIndex < filters.size() ? filters[filterIndex] : QString();
    if (prefs) {
        prefs->LastExportPath = QFileInfo(path).absolutePath();
        prefs->LastExportType = filter;
    }
    if (QFileInfo(path).suffix().isEmpty())
        path = withFilterSuffix(path, filter);
    if (isBitmapExtension(QFileInfo(path).suffix())) {
        if (shapes.first()->GetType() == ShapeKind::Bitmap)
            saveBitmapFile(context.dialogParent(), context.preferences(),
                           exportedBitmapImage(*static_cast<BitmapShape*>(shapes.first())), path);
        return;
    }
    exportThroughTranslator(context, shapes, path);
}

bool saveBitmapFile(QWidget* parent, Preferences* prefs, const QImage& image, const QString& path)
{
    QString target = path;
    if (target.isEmpty()) {
        const QStringList files = openFilesDialog(parent, tr("Save bitmap"), tr("Bitmap files (*.png *.bmp)"),
                                                  folderOrDocuments(prefs ? prefs->LastExportPath : QString()),
                                                  SaveFile, QString(), QStringLiteral("png"));
        if (files.isEmpty())
            return false;
        target = files.first();
    }
    if (prefs)
        prefs->LastExportPath = QFileInfo(target).absolutePath();
    QSaveFile file(target);
    QImageWriter writer(&file, QFileInfo(target).suffix().toLower().toLatin1());
    const bool written = file.open(QIODevice::WriteOnly) && writer.write(image) && commitSaveFile(file);
    if (!written) {
        const QString detail = writer.error() != QImageWriter::UnknownError ? writer.errorString() : file.errorString();
        showCriticalMessage(tr("Save failed"), tr("%1 was unable to create '%2'").arg(productName, target) +
                                                   QStringLiteral("\n\n") + detail,
                            false, false, parent);
    }
    return written;
}

bool saveBackgroundCapture(QWidget* parent, Preferences* prefs, BitmapShape* capture)
{
    if (!capture)
        return false;
    QImage image = capture->ProcessedImage();
    if (image.isNull())
        image = capture->sourceImage;
    // Back from the device's orientation: the file shows what the canvas shows.
    return saveBitmapFile(parent, prefs, image.mirrored(deviceMirrorX(), deviceMirrorY()), QString());
}
