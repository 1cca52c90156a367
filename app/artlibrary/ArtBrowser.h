#pragma once

#include "geometry/Point2.h"

#include <QBrush>
#include <QDockWidget>
#include <QListWidget>
#include <QPointer>

#include <functional>
#include <optional>

class AppContext;
class ArtLibrary;
class Preferences;
class DockVisibility;
class QListWidgetItem;
class QMainWindow;
class QMimeData;
namespace Ui {
class ArtBrowser;
}

// The "Art Library" dock: the loaded art libraries (row i is library i of the
// sorted list, its tool tip the path), the graphics of the selected one
// (row i is entry i; the search only hides rows) with a search box and an
// icon size, and the commands that create, load and unload libraries and
// add, import, rename, delete and place graphics. Graphics dragged to
// another library move (Ctrl copies); files dropped on the lists are
// imported or loaded. Every change is written at once; a failed write is
// reported and stays in memory for the next one. GUI thread only.
class ArtBrowser : public QDockWidget
{
    Q_OBJECT

public:
    // Adds a shapes document to the project as one undoable paste, centred on
    // the point or, without one, on the view centre; false when it held no shapes.
    using PlaceShapes = std::function<bool(const QByteArray& shapesDocument, const std::optional<Point2>& at)>;

    ArtBrowser(AppContext& context, PlaceShapes placeShapes, QWidget* parent = nullptr);
    ~ArtBrowser() override;
    // The window's dock: made without parent, in the left area, hidden, its
    // state kept as "DockState_ArtBrowser".
    static ArtBrowser* addTo(QMainWindow& window, DockVisibility& visibility, AppContext& context,
                             PlaceShapes placeShapes);

    // The row of a library of the list at its index, selected (showing its
    // graphics) when asked; false when the library is not in the list. The
    // preferences' "ArtLibraries" follows.
    bool insertLibraryItem(ArtLibrary* library, bool select);
    void addEntryItem(ArtLibrary* library, int entry, bool scroll);
    void addEntryItemByName(ArtLibrary* library, const QString& name, bool scroll);
    void refreshGraphicList();
    // Unloads every library and loads those of the preferences' "ArtLibraries".
    void reloadLibraries();
    void importFiles(const QStringList& paths);
    QString currentLibraryPath() const;
    // Whether the project has a selection to add as a graphic.
    void setSelectionAvailable(bool available);
    void retranslate();

    // The window's commands: a new library, and the selection added to the
    // shown library. newLibrary is true once a new library is shown.
    bool newLibrary();
    void addSelection();

    // The first dragged row (draggedItemRow), when it is a graphic of the shown library.
    bool draggedEntryRow(const QMimeData* data, int& row) const;
    // The shapes document of the first dragged graphic, when it reads.
    bool readDraggedEntry(const QMimeData* data, QByteArray& shapes) const;
    // A graphic dragged from this dock's list, dropped on the canvas at the point.
    bool placeDraggedGraphic(const QMimeData* data, const Point2& at);
    // Whether the drag started in this dock's graphic list.
    bool isOwnDrag(const QDropEvent& event) const;
    void setDropHighlight(int row);
    QListWidget* graphicList() const;

    // Where a drag came from.
    // hook-default: the toolkit's drag source (QDropEvent::source)
    std::function<QObject*(const QDropEvent& event)> dragSource;

protected:
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void on_hsIconSize_valueChanged(int value);
    void on_twLibs_itemSelectionChanged();
    void on_pbNewLibrary_clicked();
    void on_pbLoadLibrary_clicked();
    void on_pbUnloadLibrary_clicked();
    void on_pbDeleteLibrary_clicked();
    void on_pbAddToProject_clicked();
    void on_pbImportFromProject_clicked();
    void on_pbImportFromFile_clicked();
    void on_pbDeleteGraphic_clicked();
    void on_lwContent_itemSelectionChanged();
    void on_lwContent_itemDoubleClicked(QListWidgetItem* item);
    void on_lwContent_customContextMenuRequested(const QPoint& pos);
    void on_leSearch_textChanged(const QString& text);

private:
    bool matchesSearch(const QString& name) const;
    void applySearch();
    void renameSelected();
    // Writes the library; a failure is reported and the change stays pending.
    bool writeLibrary(ArtLibrary& library);
    void showUpdateFailure(const QString& text);
    // The library row under a point of the dock; -1 for none.
    int libraryRowAt(const QPoint& pos) const;
    bool overGraphicList(const QPoint& pos) const;
    void dropGraphic(const QMimeData* data, int targetRow, Qt::DropAction action);

    Ui::ArtBrowser* ui;
    AppContext& context;
    // hook-given: by the window at construction
    PlaceShapes placeShapes;
    ArtLibrary* current = nullptr;
    QString searchText;
    int highlightRow = -1;
    QBrush highlightSaved;
};

// Replaces the preferences' "ArtLibraries" with the loaded libraries' paths, in name order.
void saveLoadedArtLibraryList(Preferences* prefs);
