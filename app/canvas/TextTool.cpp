#include "canvas/TextTool.h"

#include "canvas/EditWindow.h"
#include "canvas/TextPanelHook.h"
#include "context/ProjectSession.h"
#include "clipboard/PasteFormats.h"
#include "fonts/FontStandardItemModel.h"

#include "document/ProjectDocument.h"
#include "shapes/text/TextOutline.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoChangeTextString.h"
#include "undo/UndoDeleteShapes.h"
#include "undo/UndoHistory.h"
#include "undo/UndoImportShape.h"
#include "undo/UndoTextRenew.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal CaretPenWidth = 1.5;
const QColor CaretColour(0, 0, 0);
const QColor SelectionColour(0, 120, 215, 80);

QPointF toQPoint(const Point2& p)
{
    return QPointF(p.x, p.y);
}

bool isEditable(Shape* shape)
{
    if (!shape || shape->GetType() != ShapeKind::Text || (shape->stateFlags & Shape::Locked) || shape->IsLayerHidden())
        return false;
    // A text drawn from its stored outline (its font is missing) would lose
    // that outline to the fallback font at the first keystroke.
    return !static_cast<TextShape*>(shape)->useBackupPath;
}

// What a typed key inserts: its printable characters.
QString typedText(const QKeyEvent* event)
{
    QString out;
    for (QChar c : event->text())
        if (c.isPrint() || c.isSurrogate())
            out.append(c);
    return out;
}

bool hasCommandModifier(const QKeyEvent* event)
{
    return event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

bool isEditingKey(int key)
{
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return false;
    }
}

// The x of the caret before character `within` of a right-to-left line: the
// line is read from its right end, so the caret sits the width of the
// characters before it left of that end.
float rightToLeftCaretX(TextShape& text, const QString& line, int lineStartIndex, int within)
{
    const float left = text.CaretPosition(lineStartIndex, false).x;
    const float right = text.CaretPosition(lineStartIndex + int(line.size()), false).x;
    const double full = textPrefixWidth(text.font, line, -1);
    if (full <= 0.0)
        return left;
    const double before = within > 0 ? textPrefixWidth(text.font, line, within) : 0.0;
    return left + float((right - left) * (full - before) / full);
}

} // namespace

TextTool::TextTool(EditWindow& canvas) : UITool(canvas)
{
}

TextTool::~TextTool()
{
    endEditing();
}

// ---- caret geometry ---------------------------------------------------------

QLineF TextTool::caretLine(TextShape& text, int index)
{
    text.GetPath(); // the caret segments and the bend of the current layout
    if (text.attachedPath) {
        const QPair<Point2, Point2> segment = text.CaretSegment(index);
        return QLineF(toQPoint(segment.first), toQPoint(segment.second));
    }
    const QStringList lines = text.text.split(u'\n');
    int line = 0;
    int within = std::clamp(index, 0, int(text.text.size()));
    while (line + 1 < lines.size() && within > lines[line].size()) {
        within -= int(lines[line].size()) + 1;
        ++line;
    }
    Point2 origin;
    float squeeze = 1.0f;
    text.LineOrigin(lines[line], line, origin, squeeze);
    Point2 middle = text.CaretPosition(index, false); // half a line pitch above the baseline
    if (text.rightToLeft)
        middle.x = rightToLeftCaretX(text, lines[line], index - within, within);
    Point2 base{middle.x, origin.y};
    Point2 top{middle.x, 2.0f * middle.y - origin.y};
    if (text.bendActive) {
        const float r = (text.bendPX * text.bendPX + text.bendPY * text.bendPY) / (2.0f * text.bendPY);
        const float lineRadius = std::fabs(r - origin.y);
        bendPoint(Point2{base}, {0.0f, r}, lineRadius, base);
        bendPoint(Point2{top}, {0.0f, r}, lineRadius, top);
    }
    const XForm world = text.GetWorldTransform();
    return QLineF(toQPoint(world.map(base)), toQPoint(world.map(top)));
}

// ---- starting and ending ----------------------------------------------------

TextShape* TextTool::textAt(const Point2& point) const
{
    ProjectDocument* doc = canvas.document();
    if (!doc)
        return nullptr;
    // A click within the click tolerance of a text's bounds edits it.
    const float tolerance = canvas.clickTolerance();
    const QList<Shape*> shapes = doc->AllShapes(false);
    // The topmost text: the last one drawn.
    for (auto it = shapes.crbegin(); it != shapes.crend(); ++it)
        if (isEditable(*it) && (*it)->Bounds().contains(point, tolerance))
            return static_cast<TextShape*>(*it);
    return nullptr;
}

void TextTool::placeText(const Point2& at)
{
    placed = newTextShape(at);
    startEditing(placed.get(), 0);
}

void TextTool::editText(TextShape* text, int caretAt)
{
    if (!text || text == edited) {
        if (text)
            moveCaret(caretAt < 0 ? int(text->text.size()) : caretAt, false);
        return;
    }
    endEditing();
    startEditing(text, caretAt);
}

void TextTool::startEditing(TextShape* text, int caretAt)
{
    edited = text;
    caret = anchor = std::clamp(caretAt < 0 ? int(text->text.size()) : caretAt, 0, int(text->text.size()));
    endRun();
    setEditingSwitch(true);
    attachEditedText(text, !placed); // the text being created takes the panel's changes directly
    canvas.update();
}

void TextTool::endEditing()
{
    if (!edited)
        return;
    const bool creationOnTop = runCreates && runContinues();
    TextShape* text = edited;
    edited = nullptr;
    attachEditedText(nullptr, true); // before the text may go
    selecting = false;
    endRun();
    const bool empty = text->text.trimmed().isEmpty();
    if (placed) {
        placed.reset(); // placed, but nothing typed
    } else if (empty && creationOnTop) {
        // Typed and erased again: as if the text had never been placed.
        canvas.project().undo().undo();
        canvas.project().undo().clearRedo();
    } else if (empty && canvas.document() && canvas.document()->AllShapes(false).contains(text)) {
        // The deletion takes the step that emptied the text with it.
        canvas.project().undo().push(new UndoDeleteShapes(canvas.document(), {text}, false));
    }
    setEditingSwitch(false);
    if (!empty) {
        renewText(text); // welded again now that the typing is over
        FontStandardItemModel::instance()->addRecentFont(text->font);
    }
    canvas.update();
}

void TextTool::setEditingSwitch(bool on)
{
    if (switchOn == on)
        return;
    switchOn = on;
    emit canvas.textEditingChanged(on);
}

void TextTool::projectChanged()
{
    if (!edited || placed)
        return;
    ProjectDocument* doc = canvas.document();
    if (!doc || !doc->AllShapes(false).contains(edited)) {
        // The text left the document (deleted, or the project closed).
        edited = nullptr;
        attachEditedText(nullptr, true);
        selecting = false;
        endRun();
        setEditingSwitch(false);
        return;
    }
    clampCaret();
}

// ---- undo -------------------------------------------------------------------

bool TextTool::isOwnStringEdit(const UndoNode* node) const
{
    if (!node || !edited || node->typeId() != UndoType_ChangeTextString)
        return false;
    const auto* edit = dynamic_cast<const UndoTextStringEdit*>(node);
    return edit && edit->editedText() == edited;
}

bool TextTool::runContinues() const
{
    const UndoHistory* history = existingUndoHistory();
    if (!runCommand || !history || history->newestUndo() != runCommand)
        return false;
    return runCreates || isOwnStringEdit(runCommand);
}

bool TextTool::handleUndo()
{
    return stepThroughTyping(true);
}

bool TextTool::handleRedo()
{
    return stepThroughTyping(false);
}

bool TextTool::stepThroughTyping(bool back)
{
    if (!edited)
        return false;
    UndoHistory& history = canvas.project().undo();
    if (!isOwnStringEdit(back ? history.newestUndo() : history.newestRedo())) {
        // Another step: the editing ends first.
        const UndoNode* before = history.newestUndo();
        endEditing();
        return history.newestUndo() != before; // ending took the last step back itself
    }
    // The typing of this text steps back or forth while it stays in editing.
    endRun();
    ownUndo = true;
    if (back)
        history.undo();
    else
        history.redo();
    ownUndo = false;
    clampCaret();
    canvas.update();
    return true;
}

// ---- editing ----------------------------------------------------------------

void TextTool::setString(const QString& str, int newCaret)
{
    ProjectDocument* doc = canvas.document();
    if (!doc)
        return;
    if (str != edited->text) {
        UndoHistory& history = canvas.project().undo();
        if (placed) {
            // The new text enters the document with its first characters.
            placed->SetText(str);
            auto* create = new UndoImportShape(
                doc, placed.release(), QCoreApplication::translate("TextTool", "Create Text"), true, nullptr);
            runCommand = create;
            runCreates = true;
            history.push(create);
        } else if (runContinues() && runCreates) {
            // Still the newest step: the text it brought in simply grows.
            edited->SetText(str);
            renewText(edited);
            history.newestEntryAmended();
            emit canvas.project().shapesChanged();
        } else {
            if (runContinues()) {
                // One step for the whole run: from the string before it.
                history.removeTopOfType(UndoType_ChangeTextString);
                edited->text = runStart;
            } else {
                runStart = edited->text;
            }
            auto* change = new UndoChangeTextString(edited, str);
            runCommand = change;
            runCreates = false;
            history.push(change);
        }
    }
    caret = anchor = std::clamp(newCaret, 0, int(edited ? edited->text.size() : 0));
    canvas.update();
}

void TextTool::replaceSelection(const QString& insert)
{
    const QString& str = edited->text;
    const int start = selectionStart();
    const int end = selectionEnd();
    setString(str.left(start) + insert + str.mid(end), start + int(insert.size()));
}

void TextTool::deleteBackward()
{
    if (selectionStart() != selectionEnd() || caret == 0) {
        replaceSelection(QString());
        return;
    }
    const QString& str = edited->text;
    const int count = caret >= 2 && str.at(caret - 1).isLowSurrogate() && str.at(caret - 2).isHighSurrogate() ? 2 : 1;
    setString(str.left(caret - count) + str.mid(caret), caret - count);
}

void TextTool::deleteForward()
{
    const QString& str = edited->text;
    if (selectionStart() != selectionEnd() || caret >= str.size()) {
        replaceSelection(QString());
        return;
    }
    const int count = caret + 1 < str.size() && str.at(caret).isHighSurrogate() && str.at(caret + 1).isLowSurrogate()
                        ? 2
                        : 1;
    setString(str.left(caret) + str.mid(caret + count), caret);
}

bool TextTool::takePastedText(const QString& pasted)
{
    if (!edited)
        return false;
    QString str = pasted;
    str.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    str.replace(u'\r', u'\n');
    const qsizetype total = edited->text.size() - (selectionEnd() - selectionStart()) + str.size();
    if (total > maxPastedTextLength) {
        QApplication::beep(); // the text stays as it is
        return true;
    }
    // A paste is a step of its own.
    endRun();
    replaceSelection(str);
    endRun();
    return true;
}

// ---- caret ------------------------------------------------------------------

void TextTool::clampCaret()
{
    const int size = edited ? int(edited->text.size()) : 0;
    caret = std::clamp(caret, 0, size);
    anchor = std::clamp(anchor, 0, size);
}

void TextTool::moveCaret(int to, bool extend)
{
    endRun();
    caret = std::clamp(to, 0, int(edited->text.size()));
    if (!extend)
        anchor = caret;
    canvas.update();
}

int TextTool::lineStart(int index) const
{
    return int(edited->text.lastIndexOf(u'\n', index - 1)) + 1;
}

int TextTool::lineEnd(int index) const
{
    const qsizetype end = edited->text.indexOf(u'\n', index);
    return end < 0 ? int(edited->text.size()) : int(end);
}

bool TextTool::moveKey(const QKeyEvent* event)
{
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool whole = event->modifiers() & Qt::ControlModifier;
    const bool collapse = !extend && selectionStart() != selectionEnd();
    // Right-to-left text runs the other way on screen.
    const int forward = edited->rightToLeft ? -1 : 1;
    int to = caret;
    switch (event->key()) {
    case Qt::Key_Left:
        to = collapse ? (forward > 0 ? selectionStart() : selectionEnd()) : caret - forward;
        break;
    case Qt::Key_Right:
        to = collapse ? (forward > 0 ? selectionEnd() : selectionStart()) : caret + forward;
        break;
    case Qt::Key_Up:
        to = edited->IndexOnAdjacentLine(caret, -1);
        break;
    case Qt::Key_Down:
        to = edited->IndexOnAdjacentLine(caret, +1);
        break;
    case Qt::Key_Home:
        to = whole ? 0 : lineStart(caret);
        break;
    case Qt::Key_End:
        to = whole ? int(edited->text.size()) : lineEnd(caret);
        break;
    default:
        return false;
    }
    moveCaret(to, extend);
    return true;
}

// ---- events -----------------------------------------------------------------

bool TextTool::takesKey(const QKeyEvent* event) const
{
    if (!edited)
        return false;
    const int key = event->key();
    if (key == Qt::Key_A && (event->modifiers() & Qt::ControlModifier) &&
        !(event->modifiers() & (Qt::AltModifier | Qt::MetaModifier)))
        return true; // select the whole text
    if ((key == Qt::Key_Home || key == Qt::Key_End) && !(event->modifiers() & (Qt::AltModifier | Qt::MetaModifier)))
        return true; // Ctrl: start or end of the whole text
    if (hasCommandModifier(event))
        return false; // the window's commands (Ctrl+Z, Ctrl+V, Alt+arrows, ...)
    return isNavigationKey(key) || isEditingKey(key) || !typedText(event).isEmpty();
}

bool TextTool::keyPress(QKeyEvent* event)
{
    if (!takesKey(event))
        return false;
    const int key = event->key();
    if (moveKey(event))
        return true;
    if (key == Qt::Key_Escape) {
        endEditing();
    } else if (key == Qt::Key_A && (event->modifiers() & Qt::ControlModifier)) {
        anchor = 0;
        moveCaret(int(edited->text.size()), true);
    } else if (key == Qt::Key_Backspace) {
        deleteBackward();
    } else if (key == Qt::Key_Delete) {
        deleteForward();
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        replaceSelection(QStringLiteral("\n"));
    } else {
        replaceSelection(typedText(event));
    }
    return true;
}

void TextTool::mousePress(const CanvasMouse& m)
{
    if (m.button != Qt::LeftButton)
        return;
    const Point2 p = m.point();
    TextShape* hit = textAt(p);
    if (hit && hit == edited) {
        const int index = hit->IndexAtPoint(p);
        moveCaret(index < 0 ? caret : index, m.shift());
        selecting = true;
        return;
    }
    endEditing();
    if (hit) {
        startEditing(hit, std::max(hit->IndexAtPoint(p), 0));
        selecting = true;
        return;
    }
    placeText(canvas.snapPoint(p, m.modifiers));
}

void TextTool::mouseMove(const CanvasMouse& m)
{
    if (!selecting || !edited || !(m.buttons & Qt::LeftButton))
        return;
    const int index = edited->IndexAtPoint(m.point());
    if (index >= 0 && index != caret) {
        caret = std::clamp(index, 0, int(edited->text.size()));
        canvas.update();
    }
}

void TextTool::mouseRelease(const CanvasMouse& m)
{
    if (m.button == Qt::LeftButton)
        selecting = false;
}

void TextTool::cancel()
{
    // The window cancels the tool after every undo and redo, the text tool's
    // own ones included: those keep the editing.
    if (!ownUndo)
        endEditing();
}

// ---- drawing ----------------------------------------------------------------

void TextTool::paint(QPainter& painter)
{
    if (!edited)
        return;
    const QTransform view = canvas.viewTransform();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QString& str = edited->text;
    if (selectionStart() != selectionEnd()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(SelectionColour);
        QLineF from = caretLine(*edited, selectionStart());
        for (int i = selectionStart(); i < selectionEnd(); ++i) {
            const QLineF to = caretLine(*edited, i + 1);
            if (str.at(i) != u'\n')
                painter.drawPolygon(view.map(QPolygonF({from.p1(), from.p2(), to.p2(), to.p1()})));
            from = to;
        }
    }
    painter.setPen(QPen(CaretColour, CaretPenWidth));
    painter.drawLine(view.map(caretLine(*edited, caret)));
    painter.restore();
}
