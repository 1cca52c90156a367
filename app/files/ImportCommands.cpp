#include "files/ImportCommands.h"

#include "canvas/EditWindow.h"
#include "context/AppContext.h"
#include "context/ProjectSession.h"

#include "prefs/Preferences.h"
#include "base/DebugLogFlag.h"
#include "base/FileContents.h"
#include "cutsettings/LayerTables.h"
#include "device/WorkspaceExtents.h"
#include "document/ProjectDocument.h"
#include "widgets/FileDialog.h"
#include "files/FileFilters.h"
#include "io/Translator.h"
#include "clipboard/TranslatorDescriptor.h"
#include "laser/framework/ProtocolMsgCallback.h"
#include "messages/MessageBoxes.h"
#include "shapes/BitmapShape.h"
#include "shapes/GroupShape.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoHistory.h"
#include "undo/UndoImportShape.h"
#include "undo/UndoUngroupShapes.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <memory>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("MainWindow", text);
}

const QString productName = QStringLiteral("Corvane");
// Above this size a failed image is said to be possibly too large.
constexpr qint64 largeImageBytes = 100'000'000;

bool isProjectFile(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    return extension == u"qvpj" || extension == u"qvpj2";
}

enum ProjectImportChoice { OpenProject = 0, ImportShapes = 1, CancelImport = 2 };

ProjectImportChoice askProjectImport(QWidget* parent)
{
    return ProjectImportChoice(askWarningThreeWay(
        tr("Import %1 Project?").arg(productName),
        tr("You are about to import the vectors from another %1 project into your\nempty project. This will lose the "
           "cut settings and import ONLY the shapes.\nDid you mean to 'Open' the project file instead?")
            .arg(productName),
        tr("&Open"), tr("&Import"), tr("&Cancel"), OpenProject, parent));
}

// Moves the shape's bounds onto the position, unless Shift is held.
void centerAt(Shape& shape, const Point2& position)
{
    if (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier)
        return;
    const Rect2& bounds = shape.Bounds();
    shape.Translate(Point2(position.x - (bounds.x + bounds.w / 2.0f), position.y - (bounds.y + bounds.h / 2.0f)));
}

Shape* loadBitmap(AppContext& context, const QString& path, const Point2& position)
{
    auto bitmap = std::make_unique<BitmapShape>();
    bitmap->cutSetting = layerSettingAt(currentLayerIndex(), true);
    if (!bitmap->LoadFile(path, context.document())) {
        const QFileInfo info(path);
        const char* text = info.size() > largeImageBytes
                               ? "Unable to open image '%1.%2', file is possibly too large or corrupt"
                               : "Unable to open image '%1.%2', file is possibly corrupt";
        showCriticalMessage(tr("Open failed"), tr(text).arg(info.completeBaseName(), info.suffix()), false, false,
                            context.dialogParent());
        return nullptr;
    }
    bitmap->updateBounds();
    centerAt(*bitmap, position);
    return bitmap.release();
}

// The whole opened file, or none when it cannot be read or is above the cap.
// The buffer is sized from the file, not from the cap.
std::optional<QByteArray> readWholeFile(QFile& file)
{
    if (file.size() > maxImportFileBytes)
        return std::nullopt;
    QByteArray bytes = file.read(file.size() + 1);
    if (bytes.size() > maxImportFileBytes || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// The translator's shape from the file read into memory: a file mapped
// instead would fault (SIGBUS) when cut short while it is read. Only a
// regular file opens: a FIFO or device would block the GUI thread.
Shape* translate(AppContext& context, Translator& translator, const QString& path)
{
    const QFileInfo info(path);
    QFile file(path);
    if (!openRegularFile(file)) {
        showCriticalMessage(tr("Open failed"), tr("There was an error opening %1").arg(path), false, false,
                            context.dialogParent());
        return nullptr;
    }
    QElapsedTimer timer;
    timer.start();
    const std::optional<QByteArray> bytes = readWholeFile(file);
    if (!bytes) {
        context.showMessage(MsgInfo, tr("Nothing imported"));
        return nullptr;
    }
    Shape* shape = nullptr;
    try {
        translator.setContext(context);
        translator.sourceFolder = info.absolutePath();
        shape = translator.Import(bytes->constData(), bytes->size());
        if (shape) {
            if (debugLogFlag())
                qDebug() << "Import: " << timer.elapsed() << " msecs";
            context.showMessage(MsgInfo, tr("File imported in %1 milliseconds").arg(timer.elapsed()));
        } else {
            context.showMessage(MsgInfo, tr("Nothing imported"));
        }
    } catch (...) {
        showCriticalMessage(tr("Import Crash"),
                            tr("The import failed spectacularly.\nThe crash has been averted, but we recommend that "
                               "you save and restart %1.")
                                .arg(productName),
                            false, false, context.dialogParent());
    }
    return shape;
}

// A group of one child gives the child, in its world placement.
Shape* unwrapSingleChild(Shape* shape)
{
    auto* group = shape->GetType() == ShapeKind::Group ? static_cast<GroupShape*>(shape) : nullptr;
    if (!group || group->children.count != 1)
        return shape;
    Shape* child = static_cast<Shape*>(group->children.head);
    const XForm world = child->GetWorldTransform();
    group->RemoveChild(child, false);
    child->SetTransform(world);
    delete group;
    return child;
}

void addUndoable(UndoHistory& history, ProjectDocument* document, Shape* shape, const QString& path,
                 const Preferences* prefs)
{
    const bool select = !prefs || prefs->SelectImportedShapes;
    const QString name = tr("Import ") + QFileInfo(path).completeBaseName();
    history.beginGroup();
    history.push(new UndoImportShape(document, shape, name, select, nullptr));
    if (shape->GetType() == ShapeKind::Group && !(prefs && prefs->GroupImportedShapes))
        history.push(new UndoUngroupShapes(document, {shape}, select));
    history.setGroupName(name);
    history.endGroup();
}

// Opening an art file as a new document: nothing enters the history.
void addDirectly(ProjectDocument* document, Shape* shape)
{
    document->AddShape(shape, true);
    // The commands apply their change when made; dropping them keeps it.
    if (shape->GetType() == ShapeKind::Group)
        UndoUngroupShapes ungroup(document, {shape}, true);
    const UndoChangeSelection clearSelection{QList<Shape*>()};
}

// Centre of the canvas's current view (document millimetres).
Point2 viewCentre(const AppContext& context)
{
    const QPointF centre = context.canvas() ? context.canvas()->viewCentre() : QPointF();
    return Point2(float(centre.x()), float(centre.y()));
}

} // namespace

void runImportCommand(AppContext& context, ProjectOpener& opener)
{
    Preferences* prefs = context.preferences();
    int filterIndex = 0;
    const QStringList files = showFileDialog(context.dialogParent(), tr("Import a file"), importFileFilter(), filterIndex,
                                             prefs ? prefs->LastImportPath : QString(), OpenManyFiles, {}, {});
    if (files.isEmpty())
        return;
    if (prefs)
        prefs->LastImportPath = QFileInfo(files.first()).absolutePath();
    const Point2 centre = viewCentre(context);
    // Each file goes into the project current when its turn comes: opening
    // a project instead replaces the document.
    for (const QString& file : files)
        importFile(context, opener, file, centre, true, false);
}

bool importFile(AppContext& context, ProjectOpener& opener, const QString& path, const Point2& position,
                bool undoable, bool keepPosition)
{
    ProjectDocument* document = context.document();
    if (isProjectFile(path) && document->ShapeCount() == 0 && !keepPosition) {
        switch (askProjectImport(context.dialogParent())) {
        case OpenProject:
            opener.openProject(path);
            return true;
        case ImportShapes:
            break;
        default:
            return true;
        }
    }
    const Preferences* prefs = context.preferences();
    Point2 target = position;
    bool center = !keepPosition;
    if (prefs && prefs->CenterImportedShapes) {
        const Point2& area = context.project().workspace().workAreaSize;
        target = Point2(area.x / 2.0f, area.y / 2.0f);
        center = true;
    }
    Shape* shape = loadImportFile(context, path, target, center);
    if (!shape)
        return false;
    if (undoable)
        addUndoable(context.undo(), document, shape, path, prefs);
    else
        addDirectly(document, shape);
    document->RegisterSharedGeometry();
    return true;
}

Shape* loadImportFile(AppContext& context, const QString& path, const Point2& position, bool center)
{
    if (isImageExtension(path))
        return loadBitmap(context, path, position);
    const QString extension = QFileInfo(path).suffix();
    std::unique_ptr<Translator> translator(createTranslatorForExtension(extension, TranslatorImport));
    if (!translator) {
        showCriticalMessage(tr("Open failed"),
                            tr("%1 doesn't recognize the extension %2\nin filename: %3").arg(productName, extension, path),
                            false, false, context.dialogParent());
        return nullptr;
    }
    Shape* shape = translate(context, *translator, path);
    if (!shape)
        return nullptr;
    if (center) {
        shape->updateBounds();
        centerAt(*shape, position);
    }
    const Preferences* prefs = context.preferences();
    return prefs && prefs->GroupImportedShapes ? unwrapSingleChild(shape) : shape;
}

QString chooseImageFile(QWidget* parent, const Preferences* prefs)
{
    const QStringList files =
        openFilesDialog(parent, tr("Import an image"), tr("Image files (%1)").arg(imageFilePatterns()),
                        prefs ? prefs->LastImportPath : QString(), OpenOneFile, {}, {});
    return files.isEmpty() ? QString() : files.first();
}
