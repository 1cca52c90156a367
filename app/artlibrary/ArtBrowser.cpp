#include "artlibrary/ArtBrowser.h"

#include "artlibrary/ArtLibraryQuestions.h"
#include "artlibrary/ArtNamePrompt.h"
#include "clipboard/PasteFormats.h"
#include "context/AppContext.h"
#include "context/ProjectSession.h"
#include "files/FileFilters.h"
#include "messages/AlertBox.h"
#include "messages/MessageBoxes.h"
#include "prefs/Preferences.h"
#include "theme/SettingsFolder.h"
#include "widgets/FileDialog.h"
#include "window/DockVisibility.h"
#include "ui_ArtBrowser.h"

#include "base/DebugLogFlag.h"
#include "base/DisplayUnits.h"
#include "document/ArtLibrary.h"
#include "document/ProjectDocument.h"
#include "undo/UndoSelection.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QShortcut>
#include <QUrl>

#include <array>
#include <memory>

namespace {

constexpr std::array<int, 9> iconEdges = {16, 24, 32, 48, 64, 96, 128, 192, 256};
constexpr int graphicNameLength = 56;
constexpr qint64 importWriteThreshold = qint64(16) << 20;
constexpr int progressMinimumMs = 100;
const QColor dropHighlightColour(0xE0, 0xFF, 0xE0);
const QString libraryFilter = QStringLiteral("Art Library Files (*.qvart)");

QString browserTr(const char* text, const char* comment = nullptr)
{
    return QCoreApplication::translate("ArtBrowser", text, comment);
}

QString pathOf(const QTreeWidgetItem* row)
{
    return row ? row->toolTip(0) : QString();
}

bool isLibraryFile(const QString& path)
{
    return path.endsWith(QStringLiteral(".qvart"), Qt::CaseInsensitive);
}

QStringList localFiles(const QMimeData* data)
{
    QStringList files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

} // namespace

ArtBrowser::ArtBrowser(AppContext& context, PlaceShapes placeShapes, QWidget* parent)
    : QDockWidget(parent), ui(new Ui::ArtBrowser), context(context), placeShapes(std::move(placeShapes))
{
    ui->setupUi(this);
    // Deleting a library file is not offered.
    ui->pbDeleteLibrary->hide();
    // Graphic names are shown as typed, never as markup.
    ui->lblGraphicInfo->setTextFormat(Qt::PlainText);
    // The dock takes the drops on its lists: the graphic list only starts drags.
    ui->lwContent->setDragDropMode(QAbstractItemView::DragOnly);
    ui->lwContent->setDefaultDropAction(Qt::MoveAction);
    ui->lwContent->viewport()->setAcceptDrops(false);
    auto* deleteKey = new QShortcut(QKeySequence::Delete, ui->lwContent);
    deleteKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(deleteKey, &QShortcut::activated, this, &ArtBrowser::on_pbDeleteGraphic_clicked);
    on_hsIconSize_valueChanged(ui->hsIconSize->value());
    for (auto change : {&ProjectSession::selectionChanged, &ProjectSession::projectReplaced})
        connect(&context.project(), change, this,
                [this] { setSelectionAvailable(!this->context.selection().selectedShapes().isEmpty()); });
}

ArtBrowser* ArtBrowser::addTo(QMainWindow& window, DockVisibility& visibility, AppContext& context,
                              PlaceShapes placeShapes)
{
    auto* dock = new ArtBrowser(context, std::move(placeShapes));
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    dock->hide();
    visibility.add(QStringLiteral("DockState_ArtBrowser"), dock);
    return dock;
}

ArtBrowser::~ArtBrowser()
{
    delete ui;
}

QListWidget* ArtBrowser::graphicList() const
{
    return ui->lwContent;
}

// --- Rows ---

bool ArtBrowser::insertLibraryItem(ArtLibrary* library, bool select)
{
    const int index = library ? findArtLibraryIndex(library->path) : -1;
    if (index < 0)
        return false;
    auto* row = new QTreeWidgetItem(QStringList{library->name});
    row->setToolTip(0, library->path);
    ui->twLibs->insertTopLevelItem(index, row);
    if (select) {
        ui->twLibs->clearSelection();
        row->setSelected(true);
        ui->twLibs->setCurrentItem(row);
    }
    // Whoever loaded the library, the preferences name it from now on.
    saveLoadedArtLibraryList(context.preferences());
    return true;
}

void ArtBrowser::addEntryItem(ArtLibrary* library, int entry, bool scroll)
{
    if (!library || entry < 0 || entry >= library->entries.size())
        return;
    const ArtLibraryEntry& graphic = library->entries[entry];
    auto* item = new QListWidgetItem(graphic.name);
    QByteArray png;
    if (library->readEntryPreview(entry, png)) {
        QPixmap picture;
        item->setIcon(picture.loadFromData(png) ? QIcon(picture) : QIcon(QStringLiteral(":/res/icons/ban-128.png")));
        const float factor = context.project().designUnits().distanceFactor;
        // One pass of arg(): a name holding "%2" stays as it is.
        item->setToolTip(QStringLiteral("<img src=\"data:image/png;base64,%1\"><br>").arg(QString::fromLatin1(png.toBase64())) +
                         QStringLiteral("%1 - %2 x %3")
                             .arg(graphic.name.toHtmlEscaped(), QString::number(double(graphic.width * factor), 'f', 2),
                                  QString::number(double(graphic.height * factor), 'f', 2)));
    }
    ui->lwContent->insertItem(entry, item);
    item->setHidden(!matchesSearch(graphic.name));
    if (scroll)
        ui->lwContent->scrollToItem(item);
}

void ArtBrowser::addEntryItemByName(ArtLibrary* library, const QString& name, bool scroll)
{
    if (library)
        addEntryItem(library, library->findEntryIndex(ArtLibrary::storedName(name)), scroll);
}

void ArtBrowser::refreshGraphicList()
{
    ui->lwContent->clear();
    if (!current)
        return;
    for (int k = 0; k < current->entries.size(); ++k)
        addEntryItem(current, k, false);
}

void ArtBrowser::reloadLibraries()
{
    ui->twLibs->clear();
    ui->lwContent->clear();
    current = nullptr;
    highlightRow = -1;
    clearArtLibraries();
    const Preferences* prefs = context.preferences();
    if (!prefs)
        return;
    const QStringList paths = prefs->ArtLibraries; // rewritten as rows are added
    for (const QString& path : paths) {
        if (loadArtLibrary(path))
            insertLibraryItem(findArtLibraryByPath(path), false);
    }
}

QString ArtBrowser::currentLibraryPath() const
{
    return current ? current->path : QString();
}

void ArtBrowser::setSelectionAvailable(bool available)
{
    ui->pbImportFromProject->setEnabled(available && !ui->twLibs->selectedItems().isEmpty());
}

void ArtBrowser::retranslate()
{
    ui->retranslateUi(this);
    ui->lblIconSize->setText(QStringLiteral("%1 x %1").arg(ui->lwContent->iconSize().width()));
}

void ArtBrowser::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDockWidget::changeEvent(event);
}

void saveLoadedArtLibraryList(Preferences* prefs)
{
    if (!prefs)
        return;
    QStringList paths;
    for (int k = 0; k < artLibraryCount(); ++k)
        paths << artLibraryAt(k)->path;
    prefs->ArtLibraries = paths;
}

// --- Writing ---

bool ArtBrowser::writeLibrary(ArtLibrary& library)
{
    if (library.rewrite())
        return true;
    showUpdateFailure(plainAlertText(
        browserTr("The library %1 could not be written. The change is kept and written with the next one.")
            .arg(QDir::toNativeSeparators(library.path))));
    return false;
}

void ArtBrowser::showUpdateFailure(const QString& text)
{
    showCriticalMessage(browserTr("Could not update library"), text, false, false, context.dialogParent());
}

// --- Slots ---

void ArtBrowser::on_hsIconSize_valueChanged(int value)
{
    if (value < 0 || value >= int(iconEdges.size()))
        return;
    const int edge = iconEdges[size_t(value)];
    ui->lwContent->setIconSize(QSize(edge, edge));
    ui->lblIconSize->setText(QStringLiteral("%1 x %1").arg(edge));
}

void ArtBrowser::on_twLibs_itemSelectionChanged()
{
    const QList<QTreeWidgetItem*> selected = ui->twLibs->selectedItems();
    current = selected.isEmpty() ? nullptr : findArtLibraryByPath(pathOf(selected.first()));
    ui->pbUnloadLibrary->setEnabled(!selected.isEmpty());
    ui->pbImportFromFile->setEnabled(!selected.isEmpty());
    setSelectionAvailable(!context.selection().selectedShapes().isEmpty());
    refreshGraphicList();
    on_lwContent_itemSelectionChanged();
}

bool ArtBrowser::newLibrary()
{
    Preferences* prefs = context.preferences();
    QString start = prefs ? prefs->LastArtLibraryPath : QString();
    if (start.isEmpty())
        start = documentsFolderPath();
    const QString path = openFilesDialog(context.dialogParent(), browserTr("Create new Library"), browserTr("Art Library Files (*.qvart)"),
                                         start, SaveFile, QString(), QStringLiteral("qvart"))
                             .value(0);
    if (path.isEmpty())
        return false;
    if (prefs)
        prefs->LastArtLibraryPath = QFileInfo(path).absolutePath();
    // A library already loaded is not written over.
    if (findArtLibraryIndex(path) >= 0)
        return false;
    auto library = std::make_unique<ArtLibrary>();
    if (!library->saveAs(path)) {
        showUpdateFailure(plainAlertText(browserTr("The library %1 could not be created.").arg(QDir::toNativeSeparators(path))));
        return false;
    }
    ArtLibrary* made = library.get();
    if (!insertArtLibrarySorted(library))
        return false;
    insertLibraryItem(made, true);
    return true;
}

void ArtBrowser::on_pbNewLibrary_clicked()
{
    newLibrary();
}

void ArtBrowser::on_pbLoadLibrary_clicked()
{
    const QStringList paths =
        openFilesDialog(context.dialogParent(), browserTr("Open Art Library"), browserTr("Art Library Files (*.qvart)"), QString(),
                        OpenManyFiles, QString(), QString());
    if (paths.isEmpty())
        return;
    if (Preferences* prefs = context.preferences())
        prefs->LastArtLibraryPath = QFileInfo(paths.last()).absolutePath();
    // Files already loaded, or unreadable, are passed over.
    for (const QString& path : paths)
        if (!path.isEmpty() && loadArtLibrary(path))
            insertLibraryItem(findArtLibraryByPath(path), true);
}

void ArtBrowser::on_pbUnloadLibrary_clicked()
{
    const QList<QTreeWidgetItem*> selected = ui->twLibs->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem* row = selected.first();
    const QString path = pathOf(row);
    // The row goes first: its selection change lets go of the library.
    delete row;
    if (current && current->path == path) {
        current = nullptr;
        refreshGraphicList();
    }
    unloadArtLibrary(path);
    saveLoadedArtLibraryList(context.preferences());
}

void ArtBrowser::on_pbDeleteLibrary_clicked() {}

void ArtBrowser::on_pbAddToProject_clicked()
{
    const int row = ui->lwContent->currentRow();
    if (!current || row < 0 || row >= current->entries.size())
        return;
    QByteArray shapes;
    if (current->readEntryData(row, true, shapes) && placeShapes)
        placeShapes(shapes, std::nullopt);
}

void ArtBrowser::addSelection()
{
    if (!current)
        return;
    const ProjectDocument* document = context.document();
    QString name = document ? QFileInfo(document->fileName).completeBaseName() : QString();
    if (!askArtName(context.dialogParent(), browserTr("Enter a name for your graphic"), browserTr("Name:"), graphicNameLength, name))
        return;
    ArtLibrary& library = *current;
    const bool taken = library.findEntryIndex(ArtLibrary::storedName(name)) >= 0;
    if (taken && !showWarningMessage(browserTr("Entry already exists"),
                                     browserTr("A graphic with this name already exists - would you like to replace it?"), true,
                                     false, context.dialogParent()))
        return;
    const QList<Shape*> shapes = context.selection().selectedShapes();
    // A replacement takes the old graphic out only while the new one goes in:
    // when the addition fails, the old one stays.
    if (!library.replaceEntry(name, [&] { return library.addGraphic(shapes, name); })) {
        showUpdateFailure(browserTr("The selected shapes could not be added to your Art Library"));
        return;
    }
    writeLibrary(library);
    refreshGraphicList();
    const int added = library.findEntryIndex(ArtLibrary::storedName(name));
    if (QListWidgetItem* item = ui->lwContent->item(added))
        ui->lwContent->scrollToItem(item);
}

void ArtBrowser::on_pbImportFromProject_clicked()
{
    addSelection();
}

void ArtBrowser::on_pbImportFromFile_clicked()
{
    Preferences* prefs = context.preferences();
    int filterIndex = 0;
    const QStringList paths = showFileDialog(context.dialogParent(), browserTr("Import Files"), importFileFilter(), filterIndex,
                                             prefs ? prefs->LastImportPath : QString(), OpenManyFiles, QString(),
                                             QString());
    if (paths.isEmpty())
        return;
    if (prefs)
        prefs->LastImportPath = QFileInfo(paths.first()).absolutePath();
    importFiles(paths);
}

void ArtBrowser::importFiles(const QStringList& paths)
{
    if (!current || paths.isEmpty())
        return;
    ArtLibrary& library = *current;
    QProgressDialog progress(this);
    progress.setRange(0, int(paths.size()));
    progress.setMinimumDuration(progressMinimumMs);
    for (int k = 0; k < paths.size(); ++k) {
        progress.setLabelText(browserTr("Importing %1...").arg(QFileInfo(paths[k]).completeBaseName()));
        progress.setValue(k + 1);
        QString added;
        importGraphicFile(context, library, paths[k], added);
        QCoreApplication::processEvents();
        // Bulk imports write as the new bytes grow, which bounds the memory.
        if (library.pendingSize() > importWriteThreshold)
            writeLibrary(library);
    }
    if (library.modified)
        writeLibrary(library);
    if (current == &library)
        refreshGraphicList();
}

void ArtBrowser::on_pbDeleteGraphic_clicked()
{
    const QList<QListWidgetItem*> selected = ui->lwContent->selectedItems();
    if (selected.isEmpty() || !current)
        return;
    ArtLibrary& library = *current;
    if (!(QGuiApplication::keyboardModifiers() & Qt::ControlModifier)) {
        QString text;
        if (selected.size() == 1) {
            const int row = ui->lwContent->row(selected.first());
            if (row < 0 || row >= library.entries.size())
                return;
            text = plainAlertText(
                browserTr("Are you sure you want to delete '%1' from the library?").arg(library.entries[row].name));
        } else {
            text = browserTr("Are you sure you want to delete the selected graphics from the library?");
        }
        if (!showWarningMessage(browserTr("Delete Graphic?", "window title for deleting a graphic from the library"), text, true,
                                false, context.dialogParent()))
            return;
    }
    // Each item's row is its entry's index, also after the ones before it went.
    for (QListWidgetItem* item : selected) {
        const int row = ui->lwContent->row(item);
        if (row < 0 || row >= library.entries.size() || !library.removeEntry(row))
            continue;
        delete item;
        if (!writeLibrary(library))
            break;
    }
}

void ArtBrowser::on_lwContent_itemSelectionChanged()
{
    const int row = ui->lwContent->currentRow();
    QString info;
    if (current && row >= 0 && row < current->entries.size() && ui->lwContent->currentItem()->isSelected()) {
        const ArtLibraryEntry& entry = current->entries[row];
        const DisplayUnits& units = context.project().designUnits();
        info = QStringLiteral("%1 - %2%4 x %3%4")
                   .arg(entry.name, QString::number(double(entry.width * units.distanceFactor), 'g', 6),
                        QString::number(double(entry.height * units.distanceFactor), 'g', 6), units.unitAbbrev);
    }
    ui->lblGraphicInfo->setText(info);
    const bool any = !ui->lwContent->selectedItems().isEmpty();
    ui->pbDeleteGraphic->setEnabled(any);
    ui->pbAddToProject->setEnabled(any);
}

void ArtBrowser::on_lwContent_itemDoubleClicked(QListWidgetItem*)
{
    on_pbAddToProject_clicked();
}

void ArtBrowser::on_lwContent_customContextMenuRequested(const QPoint& pos)
{
    const bool itemsSelected = !ui->lwContent->selectedItems().isEmpty();
    QMenu menu(this);
    QAction* add = menu.addAction(browserTr("Add Selection to Library", "Add the selected graphics to the library"));
    add->setEnabled(current && !context.selection().selectedShapes().isEmpty());
    connect(add, &QAction::triggered, this, &ArtBrowser::addSelection);
    QAction* rename = menu.addAction(browserTr("Rename", "rename graphic in the library"));
    rename->setEnabled(itemsSelected);
    connect(rename, &QAction::triggered, this, &ArtBrowser::renameSelected);
    menu.addSeparator();
    QAction* remove = menu.addAction(browserTr("Delete", "delete a graphic from the library"));
    remove->setEnabled(itemsSelected);
    connect(remove, &QAction::triggered, this, &ArtBrowser::on_pbDeleteGraphic_clicked);
    menu.exec(ui->lwContent->viewport()->mapToGlobal(pos));
}

void ArtBrowser::renameSelected()
{
    const QList<QListWidgetItem*> selected = ui->lwContent->selectedItems();
    if (selected.isEmpty() || !current)
        return;
    ArtLibrary& library = *current;
    const QString oldName = selected.first()->text();
    QString name = oldName;
    if (!askArtName(context.dialogParent(), browserTr("Enter a name for your graphic"), browserTr("Name:"), graphicNameLength, name))
        return;
    // Another graphic's name changes nothing; so does the same spelling.
    const QString stored = ArtLibrary::storedName(name);
    const int found = library.findEntryIndex(stored);
    const int index = library.findEntryIndex(oldName);
    if (stored == oldName || (found >= 0 && found != index))
        return;
    int at = -1;
    if (!library.renameEntry(index, stored, &at)) {
        showUpdateFailure(browserTr("The graphic could not be renamed."));
        return;
    }
    writeLibrary(library);
    delete ui->lwContent->takeItem(index);
    addEntryItem(&library, at, true);
    ui->lwContent->setCurrentRow(at);
}

void ArtBrowser::on_leSearch_textChanged(const QString& text)
{
    searchText = text;
    applySearch();
}

bool ArtBrowser::matchesSearch(const QString& name) const
{
    return searchText.isEmpty() || name.contains(searchText, Qt::CaseInsensitive);
}

void ArtBrowser::applySearch()
{
    for (int k = 0; k < ui->twLibs->topLevelItemCount(); ++k) {
        QTreeWidgetItem* row = ui->twLibs->topLevelItem(k);
        const ArtLibrary* library = findArtLibraryByPath(pathOf(row));
        if (!library && debugLogFlag())
            qDebug().noquote() << "lib not found:" << k << "of" << ui->twLibs->topLevelItemCount();
        bool any = false;
        for (int e = 0; library && !any && e < library->entries.size(); ++e)
            any = matchesSearch(library->entries[e].name);
        row->setHidden(!any);
    }
    for (int k = 0; k < ui->lwContent->count(); ++k) {
        QListWidgetItem* item = ui->lwContent->item(k);
        const bool known = current && k < current->entries.size();
        if (!known && debugLogFlag())
            qDebug().noquote() << "pEntry not found:" << k << "of" << ui->lwContent->count() << "in lib"
                               << currentLibraryPath();
        item->setHidden(!known || !matchesSearch(current->entries[k].name));
    }
}

// --- Drag and drop ---

bool ArtBrowser::isOwnDrag(const QDropEvent& event) const
{
    QObject* source = dragSource ? dragSource(event) : event.source();
    return source && source == ui->lwContent && event.mimeData()->hasFormat(artLibraryItemsMimeType);
}

bool ArtBrowser::draggedEntryRow(const QMimeData* data, int& row) const
{
    if (!current)
        return false;
    const std::optional<int> dragged = draggedItemRow(data);
    if (!dragged || *dragged < 0 || *dragged >= current->entries.size())
        return false;
    row = *dragged;
    return true;
}

bool ArtBrowser::readDraggedEntry(const QMimeData* data, QByteArray& shapes) const
{
    if (!current)
        return false;
    const std::optional<int> dragged = draggedItemRow(data);
    return dragged && current->readEntryData(*dragged, true, shapes);
}

bool ArtBrowser::placeDraggedGraphic(const QMimeData* data, const Point2& at)
{
    QByteArray shapes;
    return readDraggedEntry(data, shapes) && placeShapes && placeShapes(shapes, at);
}

void ArtBrowser::setDropHighlight(int row)
{
    if (QTreeWidgetItem* previous = ui->twLibs->topLevelItem(highlightRow))
        previous->setBackground(0, highlightSaved);
    highlightRow = -1;
    if (QTreeWidgetItem* target = ui->twLibs->topLevelItem(row)) {
        highlightSaved = target->background(0);
        target->setBackground(0, dropHighlightColour);
        highlightRow = row;
    }
}

int ArtBrowser::libraryRowAt(const QPoint& pos) const
{
    QWidget* viewport = ui->twLibs->viewport();
    const QPoint inList = viewport->mapFrom(this, pos);
    if (!viewport->rect().contains(inList))
        return -1;
    QTreeWidgetItem* row = ui->twLibs->itemAt(inList);
    return row ? ui->twLibs->indexOfTopLevelItem(row) : -1;
}

bool ArtBrowser::overGraphicList(const QPoint& pos) const
{
    return ui->lwContent->rect().contains(ui->lwContent->mapFrom(this, pos));
}

void ArtBrowser::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (debugLogFlag())
        for (const QString& format : data->formats())
            qDebug().noquote() << format;
    if (isOwnDrag(*event) || data->hasUrls())
        event->acceptProposedAction();
}

void ArtBrowser::dragLeaveEvent(QDragLeaveEvent*)
{
    setDropHighlight(-1);
}

void ArtBrowser::dragMoveEvent(QDragMoveEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (isOwnDrag(*event)) {
        const int row = libraryRowAt(pos);
        const ArtLibrary* target = artLibraryAt(row);
        if (!target || target == current) {
            event->setDropAction(Qt::IgnoreAction);
            event->ignore();
            setDropHighlight(-1);
            return;
        }
        setDropHighlight(row);
        event->acceptProposedAction();
        return;
    }
    setDropHighlight(-1);
    if (event->mimeData()->hasUrls() && ((overGraphicList(pos) && current) || libraryRowAt(pos) >= 0 ||
                                         ui->twLibs->rect().contains(ui->twLibs->mapFrom(this, pos))))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ArtBrowser::dropEvent(QDropEvent* event)
{
    setDropHighlight(-1);
    const QMimeData* data = event->mimeData();
    const QPoint pos = event->position().toPoint();
    if (isOwnDrag(*event)) {
        dropGraphic(data, libraryRowAt(pos), event->dropAction());
        event->acceptProposedAction();
        return;
    }
    if (!data->hasUrls())
        return;
    if (overGraphicList(pos)) {
        QStringList art;
        for (const QString& file : localFiles(data))
            if (!isLibraryFile(file))
                art << file;
        importFiles(art);
    } else if (ui->twLibs->rect().contains(ui->twLibs->mapFrom(this, pos))) {
        for (const QString& file : localFiles(data))
            if (isLibraryFile(file) && loadArtLibrary(file))
                insertLibraryItem(findArtLibraryByPath(file), true);
    }
    event->acceptProposedAction();
}

void ArtBrowser::dropGraphic(const QMimeData* data, int targetRow, Qt::DropAction action)
{
    ArtLibrary* target = artLibraryAt(targetRow);
    int row = -1;
    if (!target || !current || target == current || !draggedEntryRow(data, row))
        return;
    ArtLibrary& source = *current;
    bool skipped = false;
    const bool copied = target->copyEntryFrom(source, row, [&](QString& name) {
        const ArtNameChoice choice = resolveNameConflict(*target, name, context.dialogParent());
        skipped = choice == ArtNameChoice::Skip;
        return choice;
    });
    if (!copied) {
        if (!skipped)
            showUpdateFailure(plainAlertText(browserTr("The graphic could not be added to the library %1.")
                                                 .arg(QDir::toNativeSeparators(target->path))));
        return;
    }
    // A move takes the graphic from its library only once the target holds it on disk.
    if (action != Qt::MoveAction || !source.removeEntry(row))
        return;
    delete ui->lwContent->takeItem(row);
    writeLibrary(source);
}
