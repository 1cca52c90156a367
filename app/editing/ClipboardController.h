#pragma once

#include "geometry/Point2.h"
#include "shapes/ShapeList.h"

#include <QObject>
#include <QPoint>

#include <functional>
#include <optional>

class AppContext;
class ProjectFiles;
class QAction;
class QByteArray;
class QLineEdit;
class QMimeData;
class Shape;

// Copy, Cut, Paste, Paste in place and Duplicate. Two clipboards: its own
// list of clones, and the system clipboard (a shapes block under
// "Corvane/shapeList"; pasting also takes the art library dock's item data,
// SVG, images, file addresses and text of other programs). The preference "UseSystemClipboard" chooses. The
// window builds it with the form's actions, which it connects itself; their
// rows in commands/ClipboardCommands.cpp keep the enable states and topics.
class ClipboardController : public QObject
{
    Q_OBJECT
public:
    struct Actions {
        QAction* copy = nullptr;
        QAction* cut = nullptr;
        QAction* paste = nullptr;
        QAction* pasteInPlace = nullptr;
        QAction* duplicate = nullptr;
    };

    // files opens pasted file addresses by their type.
    ClipboardController(AppContext& context, ProjectFiles& files, const Actions& actions, QObject* parent = nullptr);
    ~ClipboardController() override;

    // Whether the action is one of the commands it connected.
    bool handles(const QObject* action) const;

    // Copies the selection to the internal or the system clipboard.
    void copySelection();
    void cut();
    // Paste (offset on) and Paste in place (offset off); atContextMenu takes
    // the point of the open canvas context menu instead of the pointer.
    void pasteShapes(bool offsetPaste, bool atContextMenu);
    void pasteInPlace() { pasteShapes(false, false); }
    void duplicate();
    // The first format of the data that applies is pasted as one undo step.
    void pasteFromSystemClipboard(const QMimeData* data, const Point2& point, bool inside, bool offsetPaste,
                                  Point2& offset);
    // Pastes the shapes of a shapes document; false when it held none.
    bool pasteShapeData(const QByteArray& bytes, bool offsetPaste, bool inside, Point2& offset, const Point2& point);
    // Whether the chosen clipboard (internal or system) holds something to paste.
    bool offersPaste() const;
    // Empties the internal clipboard (the window does so while the shapes
    // the copies share geometry with still exist).
    void clear();

    // The art library dock's reading of its item data (its drag format) into
    // a shapes document; unset (no dock) leaves that format unread.
    using ArtItemReader = std::function<bool(const QMimeData& data, QByteArray& shapes)>;
    void setArtItemReader(ArtItemReader reader) { artItems = std::move(reader); }

    // The canvas's context menu opened at the global point: Paste from it
    // lands there until it closes (nullopt).
    void setContextMenuPoint(std::optional<QPoint> globalPos) { contextMenuPoint = globalPos; }
    bool pastesAtContextMenu() const { return contextMenuPoint.has_value(); }

signals:
    // The internal clipboard took new copies: Paste may have become possible.
    void contentsChanged();

private:
    void paste();
    // Cut, copy or paste on the numeric box that has the focus; false when
    // the focus is elsewhere.
    static bool editFocusedNumberBox(const std::function<void(QLineEdit*)>& edit);
    // The pointer (or the context menu's point) in document coordinates;
    // false when it lies outside the canvas.
    bool pastePoint(bool atContextMenu, Point2& point) const;
    Point2 viewCentrePoint() const;
    // Pushes an imported or made shape as one undo step of that name, placed
    // as a paste places it.
    void pasteImportedShape(Shape* shape, const QString& name, const Point2& point, bool inside, bool offsetPaste,
                            Point2& offset);
    bool pasteSvgOrAi(const QMimeData* data, const Point2& point, bool inside, bool offsetPaste, Point2& offset);
    bool pasteImage(const QMimeData* data, const Point2& point, bool inside, bool offsetPaste, Point2& offset);
    bool pasteText(const QString& text, const Point2& point, bool inside);

    AppContext& context;
    ProjectFiles& files;
    Actions actions;
    // Clones of the shapes copied last (owning).
    ShapeList clipboardShapes{ShapeList::Owning};
    std::optional<QPoint> contextMenuPoint;
    // hook-given: by the window, from its art library dock
    ArtItemReader artItems;
};
