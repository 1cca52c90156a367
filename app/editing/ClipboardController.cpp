// Copy, Cut, Paste, Paste in place and Duplicate over the internal or the
// system clipboard (see the header).
#include "editing/ClipboardController.h"

#include "commands/CommandConditions.h"
#include "commands/EditCommands.h"
#include "context/AppContext.h"
#include "context/WindowTr.h"
#include "files/ProjectFiles.h"

#include "prefs/Preferences.h"
#include "canvas/TextPanelHook.h"
#include "canvas/EditWindow.h"
#include "canvas/ToolId.h"
#include "canvas/UITool.h"
#include "clipboard/PasteFormats.h"
#include "files/ImportCommands.h"
#include "io/Translator.h"
#include "clipboard/TranslatorDescriptor.h"

#include "base/DebugLogFlag.h"
#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "document/ShapesBlock.h"
#include "shapes/BitmapShape.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoDuplicateShapes.h"
#include "undo/UndoHistory.h"
#include "undo/UndoImportShape.h"
#include "undo/UndoPasteShapes.h"
#include "undo/UndoScaleShapes.h"
#include "undo/UndoSelection.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDebug>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>

#include <memory>

namespace {

// Paste (not in place) moves the copies this far right of the originals.
constexpr Point2 pasteOffset(5.0f, 0.0f);

bool useSystemClipboard(const Preferences* prefs)
{
    return prefs && prefs->UseSystemClipboard;
}

Point2 centreOf(const Rect2& bounds)
{
    return Point2(bounds.x + bounds.w / 2.0f, bounds.y + bounds.h / 2.0f);
}

QList<Shape*> topLevelShapes(const ProjectDocument& document)
{
    QList<Shape*> shapes;
    for (MinNode* node = document.shapes.head; node; node = node->next)
        shapes.append(static_cast<Shape*>(node));
    return shapes;
}

// Lays shapes copied on a device of other mirroring out for the current one:
// mirrored about their common centre on each axis whose flag differs.
void mirrorForDevice(const Preferences* prefs, const ProjectDocument& source, const QList<Shape*>& shapes,
                     const Rect2& bounds)
{
    if (!source.hasFileMirror)
        return;
    const bool mirrorX = prefs && prefs->mirrorX();
    const bool mirrorY = prefs && prefs->mirrorY();
    if (source.MirrorX == mirrorX && source.MirrorY == mirrorY)
        return;
    const Point2 factor(source.MirrorX != mirrorX ? -1.0f : 1.0f, source.MirrorY != mirrorY ? -1.0f : 1.0f);
    // Applied at construction; the step is not part of the history.
    const UndoScaleShapes mirror(shapes, factor, centreOf(bounds));
}

} // namespace

ClipboardController::ClipboardController(AppContext& context, ProjectFiles& files, const Actions& actions,
                                         QObject* parent)
    : QObject(parent), context(context), files(files), actions(actions)
{
    connect(actions.copy, &QAction::triggered, this, [this] {
        if (!editFocusedNumberBox([](QLineEdit* line) { line->copy(); }))
            copySelection();
    });
    connect(actions.cut, &QAction::triggered, this, &ClipboardController::cut);
    connect(actions.paste, &QAction::triggered, this, &ClipboardController::paste);
    connect(actions.pasteInPlace, &QAction::triggered, this, &ClipboardController::pasteInPlace);
    connect(actions.duplicate, &QAction::triggered, this, &ClipboardController::duplicate);
}

ClipboardController::~ClipboardController() = default;

bool ClipboardController::handles(const QObject* action) const
{
    for (const QAction* own : {actions.copy, actions.cut, actions.paste, actions.pasteInPlace, actions.duplicate})
        if (action == own)
            return true;
    return false;
}

void ClipboardController::clear()
{
    clipboardShapes.clear();
}

void ClipboardController::cut()
{
    if (editFocusedNumberBox([](QLineEdit* line) { line->cut(); }))
        return;
    copySelection();
    deleteSelection(context, true);
}

void ClipboardController::paste()
{
    if (!editFocusedNumberBox([](QLineEdit* line) { line->paste(); }))
        pasteShapes(true, pastesAtContextMenu());
}

void ClipboardController::duplicate()
{
    ProjectDocument* document = editableDocument(context);
    const QList<Shape*> shapes = context.selection().selectedShapes();
    if (document && !shapes.isEmpty())
        context.undo().push(new UndoDuplicateShapes(document, shapes));
}


bool ClipboardController::editFocusedNumberBox(const std::function<void(QLineEdit*)>& edit)
{
    QWidget* focus = QApplication::focusWidget();
    auto* box = qobject_cast<QAbstractSpinBox*>(focus);
    if (!box && focus)
        box = qobject_cast<QAbstractSpinBox*>(focus->parentWidget());
    if (!box)
        return false;
    // The box's own line edit is not public; it is its one child editor.
    if (QLineEdit* line = box->findChild<QLineEdit*>())
        edit(line);
    return true;
}

void ClipboardController::copySelection()
{
    const QList<Shape*> shapes = context.selection().selectedShapes();
    ProjectDocument* document = context.document();
    // Nothing selected leaves what the clipboards hold.
    if (shapes.isEmpty() || !document)
        return;
    if (useSystemClipboard(context.preferences())) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        document->WriteShapes(buffer, shapes);
        auto* data = new QMimeData;
        data->setData(shapeListMimeType, buffer.data());
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setMimeData(data);
    } else {
        clipboardShapes.clear();
        for (Shape* shape : shapes)
            clipboardShapes.add(shape->Clone());
    }
    emit contentsChanged();
}

bool ClipboardController::offersPaste() const
{
    if (!useSystemClipboard(context.preferences()))
        return !clipboardShapes.isEmpty();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && (data->hasImage() || data->hasFormat(shapeListMimeType) || data->hasText() ||
                    (artItems && data->hasFormat(artLibraryItemsMimeType)) ||
                    data->hasFormat(svgMimeType) || data->hasFormat(illustratorMimeType));
}

bool ClipboardController::pastePoint(bool atContextMenu, Point2& point) const
{
    EditWindow* canvas = context.canvas();
    const QPoint local =
        canvas->mapFromGlobal(atContextMenu && contextMenuPoint ? *contextMenuPoint : QCursor::pos());
    point = Point2();
    if (!canvas->rect().contains(local))
        return false;
    const QPointF document = canvas->mapToDocument(QPointF(local));
    point = Point2(float(document.x()), float(document.y()));
    return true;
}

Point2 ClipboardController::viewCentrePoint() const
{
    const QPointF centre = context.canvas()->viewCentre();
    return Point2(float(centre.x()), float(centre.y()));
}

void ClipboardController::pasteShapes(bool offsetPaste, bool atContextMenu)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    EditWindow* canvas = context.canvas();
    UITool* tool = canvas->currentTool();
    if (canvas->toolMode() == Tool_Text && tool) {
        const QString text = clipboard->text();
        if (!text.isEmpty() && tool->takePastedText(text))
            return;
    }
    if (!editableDocument(context))
        return;
    Point2 offset = offsetPaste ? pasteOffset : Point2();
    Point2 point;
    const bool inside = pastePoint(atContextMenu, point);
    if (useSystemClipboard(context.preferences())) {
        pasteFromSystemClipboard(clipboard->mimeData(), point, inside, offsetPaste, offset);
        return;
    }
    if (clipboardShapes.isEmpty())
        return;
    // Centred on the pointer when it is over the canvas.
    if (offsetPaste && inside)
        offset = point - centreOf(shapeListBounds(clipboardShapes.shapes));
    context.undo().push(new UndoPasteShapes(context.document(), clipboardShapes.shapes, offset));
}

void ClipboardController::pasteFromSystemClipboard(const QMimeData* data, const Point2& point, bool inside, bool offsetPaste,
                                          Point2& offset)
{
    if (!data)
        return;
    if (debugLogFlag())
        for (const QString& format : data->formats())
            qDebug().noquote() << "Clipboard format:" << format;
    // Items of the art library (its drag format) land as a drop places them.
    if (QByteArray shapes; data->hasFormat(artLibraryItemsMimeType) && artItems && artItems(*data, shapes) &&
                           pasteShapeData(shapes, offsetPaste, inside, offset, point))
        return;
    if (data->hasFormat(shapeListMimeType)) {
        pasteShapeData(data->data(shapeListMimeType), offsetPaste, inside, offset, point);
        return;
    }
    if (pasteSvgOrAi(data, point, inside, offsetPaste, offset))
        return;
    if (pastedSvgBytes(*data).isEmpty() && !data->hasFormat(illustratorMimeType) &&
        pasteImage(data, point, inside, offsetPaste, offset))
        return;
    if (hasLocalFiles(*data)) {
        const QStringList pasted = pastableFiles(data->urls());
        if (pasted.size() < data->urls().size())
            context.showStatusMessage(windowTr("Device files and camera settings are not pasted"), false);
        files.openByFileType(pasted, inside ? point : Point2());
        return;
    }
    if (data->hasText())
        pasteText(data->text(), point, inside);
}

bool ClipboardController::pasteSvgOrAi(const QMimeData* data, const Point2& point, bool inside, bool offsetPaste,
                              Point2& offset)
{
    QByteArray bytes = pastedSvgBytes(*data);
    QString extension = QStringLiteral("svg");
    QString name = windowTr("Paste SVG");
    if (bytes.isEmpty()) {
        if (!data->hasFormat(illustratorMimeType))
            return false;
        bytes = data->data(illustratorMimeType);
        extension = QStringLiteral("ai");
        name = windowTr("Paste AI");
    }
    std::unique_ptr<Translator> translator(createTranslatorForExtension(extension, TranslatorImport));
    if (!translator)
        return false;
    // The same cap as an art file read for an import.
    if (bytes.size() > maxImportFileBytes) {
        context.showStatusMessage(windowTr("The art on the clipboard is too large to paste"), false);
        return true;
    }
    // Pasted data names no folder, so it resolves no linked files; what it
    // cannot give is told on the status line, not in message boxes.
    translator->silentErrors = true;
    translator->setContext(context);
    Shape* shape = nullptr;
    try {
        shape = translator->Import(bytes.constData(), bytes.size());
    } catch (...) {
        // Refused like data that gives nothing; the document is untouched.
    }
    if (shape)
        pasteImportedShape(shape, name, point, inside, offsetPaste, offset);
    else
        context.showStatusMessage(windowTr("The clipboard's %1 data holds nothing to paste").arg(translator->GetName()), false);
    return true;
}

bool ClipboardController::pasteImage(const QMimeData* data, const Point2& point, bool inside, bool offsetPaste,
                            Point2& offset)
{
    if (!data->hasImage())
        return false;
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (!pastedImageAllowed(image)) {
        context.showStatusMessage(windowTr("The image on the clipboard is too large to paste"), false);
        return true;
    }
    auto bitmap = std::make_unique<BitmapShape>();
    bitmap->cutSetting = layerSettingAt(currentLayerIndex(), true);
    if (!bitmap->SetImage(image, true, false))
        return true;
    bitmap->updateBounds();
    pasteImportedShape(bitmap.release(), windowTr("Paste Bitmap"), point, inside, offsetPaste, offset);
    return true;
}

bool ClipboardController::pasteText(const QString& text, const Point2& point, bool inside)
{
    if (!pastedTextAllowed(text)) {
        context.showStatusMessage(windowTr("The text on the clipboard is too long to paste"), false);
        return true;
    }
    std::unique_ptr<TextShape> shape = newTextShape(inside ? point : viewCentrePoint());
    shape->SetText(text);
    context.undo().push(new UndoImportShape(context.document(), shape.release(), windowTr("Paste Text"), true, nullptr));
    return true;
}

void ClipboardController::pasteImportedShape(Shape* shape, const QString& name, const Point2& point, bool inside,
                                    bool offsetPaste, Point2& offset)
{
    if (offsetPaste)
        offset = (inside ? point : viewCentrePoint()) - centreOf(shape->Bounds());
    shape->Translate(offset);
    context.undo().push(new UndoImportShape(context.document(), shape, name, true, nullptr));
}

bool ClipboardController::pasteShapeData(const QByteArray& bytes, bool offsetPaste, bool inside, Point2& offset,
                                const Point2& point)
{
    ProjectDocument* document = context.document();
    if (!document)
        return false;
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    ProjectDocument source;
    source.ReadShapes(buffer, false);
    const QList<Shape*> shapes = topLevelShapes(source);
    if (shapes.isEmpty())
        return false;
    const Rect2 bounds = shapeListBounds(shapes);
    mirrorForDevice(context.preferences(), source, shapes, bounds);
    if (offsetPaste)
        offset = (inside ? point : viewCentrePoint()) - centreOf(shapeListBounds(shapes));
    context.undo().push(new UndoPasteShapes(document, shapes, offset));
    document->RegisterSharedGeometry();
    return true;
}
