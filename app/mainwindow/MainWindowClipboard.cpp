// Copy, Cut, Paste, Paste in place and Duplicate. Two clipboards: the
// window's own list of clones, and the system clipboard (a shapes block
// under "Corvane/shapeList"; pasting also takes SVG, images, file addresses
// and text of other programs). The preference "UseSystemClipboard" chooses.
#include "mainwindow/MainWindow.h"
#include "files/ProjectFiles.h"
#include "ui_MainWindow.h"

#include "commands/CommandConditions.h"
#include "commands/EditCommands.h"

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

#include <QAbstractSpinBox>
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

bool useSystemClipboard()
{
    const Preferences* prefs = globalPreferences();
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
void mirrorForDevice(const ProjectDocument& source, const QList<Shape*>& shapes, const Rect2& bounds)
{
    if (!source.hasFileMirror)
        return;
    const Preferences* prefs = globalPreferences();
    const bool mirrorX = prefs && prefs->mirrorX();
    const bool mirrorY = prefs && prefs->mirrorY();
    if (source.MirrorX == mirrorX && source.MirrorY == mirrorY)
        return;
    const Point2 factor(source.MirrorX != mirrorX ? -1.0f : 1.0f, source.MirrorY != mirrorY ? -1.0f : 1.0f);
    // Applied at construction; the step is not part of the history.
    const UndoScaleShapes mirror(shapes, factor, centreOf(bounds));
}

// The SVG document of the data: its SVG entry, else its text when that is one.
QByteArray svgBytes(const QMimeData& data)
{
    if (data.hasFormat(svgMimeType))
        return data.data(svgMimeType);
    if (data.hasText() && looksLikeSvgDocument(data.text()))
        return data.text().toUtf8();
    return {};
}

bool hasLocalFiles(const QMimeData& data)
{
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            return true;
    return false;
}

} // namespace

void MainWindow::on_actionCopy_triggered()
{
    if (!editFocusedNumberBox([](QLineEdit* line) { line->copy(); }))
        copySelection();
}

void MainWindow::on_actionCut_triggered()
{
    if (editFocusedNumberBox([](QLineEdit* line) { line->cut(); }))
        return;
    copySelection();
    deleteSelection(*this, true);
}

void MainWindow::on_actionPaste_triggered()
{
    if (!editFocusedNumberBox([](QLineEdit* line) { line->paste(); }))
        pasteShapes(true, pasteAtCursorFlag);
}

void MainWindow::on_actionPaste_in_place_triggered()
{
    pasteShapes(false, false);
}

void MainWindow::on_actionDuplicate_triggered()
{
    ProjectDocument* document = editableDocument(*this);
    const QList<Shape*> shapes = selection().selectedShapes();
    if (document && !shapes.isEmpty())
        undoHistory().push(new UndoDuplicateShapes(document, shapes));
}

bool MainWindow::editFocusedNumberBox(const std::function<void(QLineEdit*)>& edit)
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

void MainWindow::copySelection()
{
    const QList<Shape*> shapes = selection().selectedShapes();
    ProjectDocument* document = currentDocument();
    // Nothing selected leaves what the clipboards hold.
    if (shapes.isEmpty() || !document)
        return;
    if (useSystemClipboard()) {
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
    updateEditActions();
}

bool MainWindow::clipboardOffersPaste() const
{
    if (!useSystemClipboard())
        return !clipboardShapes.isEmpty();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && (data->hasImage() || data->hasFormat(shapeListMimeType) || data->hasText() ||
                    data->hasFormat(svgMimeType) || data->hasFormat(illustratorMimeType));
}

bool MainWindow::pastePoint(bool atContextMenu, Point2& point) const
{
    EditWindow* canvas = ui->ewEdit;
    const QPoint local = canvas->mapFromGlobal(atContextMenu ? contextMenuGlobalPos : QCursor::pos());
    point = Point2();
    if (!canvas->rect().contains(local))
        return false;
    const QPointF document = canvas->mapToDocument(QPointF(local));
    point = Point2(float(document.x()), float(document.y()));
    return true;
}

Point2 MainWindow::viewCentrePoint() const
{
    const QPointF centre = ui->ewEdit->viewCentre();
    return Point2(float(centre.x()), float(centre.y()));
}

void MainWindow::pasteShapes(bool offsetPaste, bool atContextMenu)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    UITool* tool = ui->ewEdit->currentTool();
    if (toolMode == Tool_Text && tool) {
        const QString text = clipboard->text();
        if (!text.isEmpty() && tool->takePastedText(text))
            return;
    }
    if (!editableDocument(*this))
        return;
    Point2 offset = offsetPaste ? pasteOffset : Point2();
    Point2 point;
    const bool inside = pastePoint(atContextMenu, point);
    if (useSystemClipboard()) {
        pasteFromSystemClipboard(clipboard->mimeData(), point, inside, offsetPaste, offset);
        return;
    }
    if (clipboardShapes.isEmpty())
        return;
    // Centred on the pointer when it is over the canvas.
    if (offsetPaste && inside)
        offset = point - centreOf(shapeListBounds(clipboardShapes.shapes));
    undoHistory().push(new UndoPasteShapes(currentDocument(), clipboardShapes.shapes, offset));
}

void MainWindow::pasteFromSystemClipboard(const QMimeData* data, const Point2& point, bool inside, bool offsetPaste,
                                          Point2& offset)
{
    if (!data)
        return;
    if (debugLogFlag())
        for (const QString& format : data->formats())
            qDebug().noquote() << "Clipboard format:" << format;
    // Items of the art library come as shapes only through its dock, which
    // this window does not have yet.
    if (data->hasFormat(shapeListMimeType)) {
        pasteShapeData(data->data(shapeListMimeType), offsetPaste, inside, offset, point);
        return;
    }
    if (pasteSvgOrAi(data, point, inside, offsetPaste, offset))
        return;
    if (svgBytes(*data).isEmpty() && !data->hasFormat(illustratorMimeType) &&
        pasteImage(data, point, inside, offsetPaste, offset))
        return;
    if (hasLocalFiles(*data)) {
        const QStringList files = pastableFiles(data->urls());
        if (files.size() < data->urls().size())
            showStatusMessage(tr("Device files, bundles and camera settings are not pasted"), false);
        filesController->openByFileType(files, inside ? point : Point2());
        return;
    }
    if (data->hasText())
        pasteText(data->text(), point, inside);
}

bool MainWindow::pasteSvgOrAi(const QMimeData* data, const Point2& point, bool inside, bool offsetPaste,
                              Point2& offset)
{
    QByteArray bytes = svgBytes(*data);
    QString extension = QStringLiteral("svg");
    QString name = tr("Paste SVG");
    if (bytes.isEmpty()) {
        if (!data->hasFormat(illustratorMimeType))
            return false;
        bytes = data->data(illustratorMimeType);
        extension = QStringLiteral("ai");
        name = tr("Paste AI");
    }
    std::unique_ptr<Translator> translator(createTranslatorForExtension(extension, TranslatorImport));
    if (!translator)
        return false;
    // The same cap as an art file read for an import.
    if (bytes.size() > maxImportFileBytes) {
        showStatusMessage(tr("The art on the clipboard is too large to paste"), false);
        return true;
    }
    // Pasted data names no folder, so it resolves no linked files; what it
    // cannot give is told on the status line, not in message boxes.
    translator->silentErrors = true;
    Shape* shape = nullptr;
    try {
        shape = translator->Import(bytes.constData(), bytes.size());
    } catch (...) {
        // Refused like data that gives nothing; the document is untouched.
    }
    if (shape)
        pasteImportedShape(shape, name, point, inside, offsetPaste, offset);
    else
        showStatusMessage(tr("The clipboard's %1 data holds nothing to paste").arg(translator->GetName()), false);
    return true;
}

bool MainWindow::pasteImage(const QMimeData* data, const Point2& point, bool inside, bool offsetPaste,
                            Point2& offset)
{
    if (!data->hasImage())
        return false;
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (!pastedImageAllowed(image)) {
        showStatusMessage(tr("The image on the clipboard is too large to paste"), false);
        return true;
    }
    auto bitmap = std::make_unique<BitmapShape>();
    bitmap->cutSetting = layerSettingAt(currentLayerIndex(), true);
    if (!bitmap->SetImage(image, true, false))
        return true;
    bitmap->updateBounds();
    pasteImportedShape(bitmap.release(), tr("Paste Bitmap"), point, inside, offsetPaste, offset);
    return true;
}

bool MainWindow::pasteText(const QString& text, const Point2& point, bool inside)
{
    if (!pastedTextAllowed(text)) {
        showStatusMessage(tr("The text on the clipboard is too long to paste"), false);
        return true;
    }
    std::unique_ptr<TextShape> shape = newTextShape(inside ? point : viewCentrePoint());
    shape->SetText(text);
    undoHistory().push(new UndoImportShape(currentDocument(), shape.release(), tr("Paste Text"), true, nullptr));
    return true;
}

void MainWindow::pasteImportedShape(Shape* shape, const QString& name, const Point2& point, bool inside,
                                    bool offsetPaste, Point2& offset)
{
    if (offsetPaste)
        offset = (inside ? point : viewCentrePoint()) - centreOf(shape->Bounds());
    shape->Translate(offset);
    undoHistory().push(new UndoImportShape(currentDocument(), shape, name, true, nullptr));
}

bool MainWindow::pasteShapeData(const QByteArray& bytes, bool offsetPaste, bool inside, Point2& offset,
                                const Point2& point)
{
    ProjectDocument* document = currentDocument();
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
    mirrorForDevice(source, shapes, bounds);
    if (offsetPaste)
        offset = (inside ? point : viewCentrePoint()) - centreOf(shapeListBounds(shapes));
    undoHistory().push(new UndoPasteShapes(document, shapes, offset));
    document->RegisterSharedGeometry();
    return true;
}
