#pragma once

#include "io/ZipAction.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <memory>

class ZipActionModel;

// Adds the item as the last child of parent's item (of the root for an
// invalid parent) and returns its index. An item whose "id" an item of the
// tree already has is refused (and deleted): the index is then invalid.
QModelIndex addBundleItem(ZipActionModel& model, std::unique_ptr<ZipAction> item,
                          const QModelIndex& parent = QModelIndex());
// Adds the item under the top-level item of that group ("class" "group"),
// made first when there is none; the item's index, invalid when refused.
QModelIndex findOrAddBundleItem(ZipActionModel& model, std::unique_ptr<ZipAction> item, const QString& group);
// Removes and deletes every item below parent's item.
void clearBundleItems(ZipActionModel& model, const QModelIndex& parent = QModelIndex());
// Tells the views that the item's row changed.
void bundleItemChanged(ZipActionModel& model, const ZipAction& item);

// The checkable item tree of the bundle export and import dialogs: one row
// per bundle item (ZipAction), in four columns: name (with its icon, tool tip
// and check box), size, nothing, and the link, status or note. A finished
// item ("status" "done") greys out; a link's cells follow its "link-checked".
// The model owns every item; items enter through addBundleItem and leave
// through clearBundleItems or the model's end.
class ZipActionModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Column : int { NameColumn = 0, SizeColumn = 1, SpareColumn = 2, NoteColumn = 3, ColumnCount = 4 };

    explicit ZipActionModel(QObject* parent = nullptr);
    ~ZipActionModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Only the check box of column 0: sets "checked" and emits rowChecked.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The item of an index; the root (never shown) for an invalid one.
    ZipAction* item(const QModelIndex& index) const;
    ZipAction& root() const { return *rootItem; }
    // The index of an item in a column; invalid for the root.
    QModelIndex indexOf(const ZipAction* item, int column = NameColumn) const;

    // Pictures by name for the items' "icon" and "link-icon" ("default" for
    // an item without "icon"); the dialogs fill it (loadIcons).
    QHash<QString, QVariant> icons;
    // Fills icons: the file-type pictures fitted to size x size pixels and,
    // for every device kind, "protocol:" and its name with the kind's logo
    // scaled to that height.
    void loadIcons(int size);
    // A path in folder for a file to be stored under fileName that nothing
    // on disk holds (no file, folder or link, a dangling one included:
    // isPathTaken) and this model has not handed out before: the name
    // itself, else "name_1.suffix", "name_2.suffix", ... The path is handed
    // out from then on (as long as the model lives).
    QString reserveFileName(const QString& folder, const QString& fileName);
    // Whether the archive's entry of that index serves no item yet; it serves the caller's from
    // then on (as long as the model lives). A bundle names each entry once: an entry named by
    // many items would be extracted or read once for each.
    bool claimEntry(int entryIndex);
    // Sizes are written in it (the default locale when the model was made).
    QLocale locale;

signals:
    void rowChecked(const QModelIndex& index, bool state);

private:
    friend QModelIndex addBundleItem(ZipActionModel& model, std::unique_ptr<ZipAction> item, const QModelIndex& parent);
    friend void clearBundleItems(ZipActionModel& model, const QModelIndex& parent);
    friend void bundleItemChanged(ZipActionModel& model, const ZipAction& item);

    std::unique_ptr<ZipAction> rootItem;
    // Paths handed out by reserveFileName, with the next counter to try.
    QHash<QString, int> reservedPaths;
    QSet<int> claimedEntries;
};
