#include "io/ZipActionModel.h"

#include "io/NoFollowWrite.h"

#include "document/BundleEntryNames.h"
#include "laser/framework/ProtocolDescriptor.h"

#include <QDir>
#include <QIcon>
#include <QPixmap>

namespace {

using namespace Qt::Literals::StringLiterals;

constexpr int rightAligned = int(Qt::AlignRight | Qt::AlignVCenter);
constexpr int leftAligned = int(Qt::AlignLeft | Qt::AlignVCenter);

QVariant value(const ZipAction& item, QLatin1StringView key)
{
    return item.values.value(key);
}

QVariant displayText(const ZipActionModel& model, const ZipAction& item, int column)
{
    switch (column) {
    case ZipActionModel::NameColumn:
        return value(item, "name"_L1);
    case ZipActionModel::SizeColumn:
        if (const QVariant size = value(item, "size"_L1); size.isValid())
            return model.locale.formattedDataSize(size.toLongLong(), 2, QLocale::DataSizeTraditionalFormat);
        if (value(item, "link-name"_L1).isValid())
            return ZipActionModel::tr("link", "bundle file type");
        return QVariant();
    case ZipActionModel::NoteColumn: {
        if (const QVariant link = value(item, "link-name"_L1); link.isValid())
            return link;
        const QString status = value(item, "status"_L1).toString();
        if (status == "done"_L1)
            return ZipActionModel::tr("already done");
        if (status == "error"_L1)
            return ZipActionModel::tr("error");
        return value(item, "note"_L1);
    }
    default:
        return QVariant();
    }
}

QVariant decoration(const ZipActionModel& model, const ZipAction& item, int column)
{
    if (column == ZipActionModel::NameColumn) {
        if (const QVariant own = value(item, "icon-pixmap"_L1); own.isValid())
            return own;
        return model.icons.value(item.values.value("icon"_L1, u"default"_s).toString());
    }
    if (column == ZipActionModel::NoteColumn && value(item, "link-name"_L1).isValid()) {
        if (const QVariant icon = value(item, "link-icon"_L1); icon.isValid())
            return model.icons.value(icon.toString());
    }
    return QVariant();
}

bool isCheckable(const ZipAction& item)
{
    return value(item, "checkable"_L1).toBool();
}

} // namespace

ZipActionModel::ZipActionModel(QObject* parent) : QAbstractItemModel(parent), rootItem(std::make_unique<ZipAction>()) {}

ZipActionModel::~ZipActionModel() = default;

ZipAction* ZipActionModel::item(const QModelIndex& index) const
{
    if (!index.isValid())
        return rootItem.get();
    Q_ASSERT(index.model() == this);
    return static_cast<ZipAction*>(index.internalPointer());
}

QModelIndex ZipActionModel::indexOf(const ZipAction* child, int column) const
{
    if (!child || child == rootItem.get() || !child->parent)
        return QModelIndex();
    const int row = child->row();
    return row < 0 ? QModelIndex() : createIndex(row, column, child);
}

QModelIndex ZipActionModel::index(int row, int column, const QModelIndex& parent) const
{
    // As in every tree view, only the cells of column 0 have children.
    if (row < 0 || column < 0 || column >= ColumnCount || (parent.isValid() && parent.column() != NameColumn))
        return QModelIndex();
    const ZipAction* owner = item(parent);
    if (size_t(row) >= owner->children.size())
        return QModelIndex();
    return createIndex(row, column, owner->children[size_t(row)].get());
}

QModelIndex ZipActionModel::parent(const QModelIndex& index) const
{
    return index.isValid() ? indexOf(item(index)->parent) : QModelIndex();
}

QModelIndex ZipActionModel::sibling(int row, int column, const QModelIndex& index) const
{
    return this->index(row, column, parent(index));
}

int ZipActionModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != NameColumn)
        return 0;
    return int(item(parent)->children.size());
}

int ZipActionModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

bool ZipActionModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant ZipActionModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const ZipAction& shown = *item(index);
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return displayText(*this, shown, column);
    case Qt::DecorationRole:
        return decoration(*this, shown, column);
    case Qt::ToolTipRole:
        return column == NameColumn ? value(shown, "desc"_L1) : QVariant();
    case Qt::TextAlignmentRole:
        return column == SizeColumn ? rightAligned : leftAligned;
    case Qt::CheckStateRole:
        if (column == NameColumn && isCheckable(shown))
            return value(shown, "checked"_L1).toBool() ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    default:
        return QVariant();
    }
}

bool ZipActionModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != NameColumn || role != Qt::CheckStateRole)
        return false;
    const bool checked = value.toInt() == Qt::Checked;
    item(index)->values.insert(u"checked"_s, checked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit rowChecked(index, checked);
    return true;
}

QVariant ZipActionModel::headerData(int section, Qt::Orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return section == SizeColumn ? QVariant(rightAligned) : QVariant();
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case NameColumn:
        return tr("Name");
    case SizeColumn:
        return tr("Size");
    case SpareColumn:
        return QString();
    case NoteColumn:
        return tr("Notes");
    default:
        return QVariant();
    }
}

Qt::ItemFlags ZipActionModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const ZipAction& shown = *item(index);
    const bool link = index.column() == NoteColumn || value(shown, "class"_L1).toString() == "link"_L1;
    const bool enabled = link ? value(shown, "link-checked"_L1).toBool() : value(shown, "status"_L1).toString() != "done"_L1;
    Qt::ItemFlags result = Qt::ItemIsSelectable;
    if (enabled)
        result |= Qt::ItemIsEnabled;
    if (index.column() == NameColumn && isCheckable(shown))
        result |= Qt::ItemIsUserCheckable;
    return result;
}

QModelIndex addBundleItem(ZipActionModel& model, std::unique_ptr<ZipAction> item, const QModelIndex& parent)
{
    if (!item)
        return QModelIndex();
    const QVariant id = item->values.value(u"id"_s);
    if (id.isValid() && findBundleItem(model.root(), u"id"_s, id))
        return QModelIndex();
    ZipAction* owner = model.item(parent);
    const int row = int(owner->children.size());
    model.beginInsertRows(model.indexOf(owner), row, row);
    item->parent = owner;
    ZipAction* added = item.get();
    owner->children.push_back(std::move(item));
    model.endInsertRows();
    return model.indexOf(added);
}

QModelIndex findOrAddBundleItem(ZipActionModel& model, std::unique_ptr<ZipAction> item, const QString& group)
{
    // Group items are top-level and come before their members, so the first
    // item of the group is the group item itself.
    QModelIndex groupIndex = model.indexOf(findBundleItem(model.root(), u"group"_s, group));
    if (!groupIndex.isValid()) {
        auto groupItem = std::make_unique<ZipAction>(
            QVariantMap{{u"class"_s, u"group"_s}, {u"group"_s, group}, {u"name"_s, group}, {u"icon"_s, u"group"_s}});
        groupIndex = addBundleItem(model, std::move(groupItem));
    }
    return addBundleItem(model, std::move(item), groupIndex);
}

void clearBundleItems(ZipActionModel& model, const QModelIndex& parent)
{
    ZipAction* owner = model.item(parent);
    if (owner->children.empty())
        return;
    model.beginRemoveRows(model.indexOf(owner), 0, int(owner->children.size()) - 1);
    owner->deleteChildren();
    model.endRemoveRows();
}

void ZipActionModel::loadIcons(int size)
{
    static const std::pair<const char*, const char*> pictures[] = {
        {"default", ":/res/icons/corvane-square-256.png"},
        {"filetype:preferences", ":/res/icons/corvane-square-256.png"},
        {"filetype:art-library", ":/res/icons/filetype-art-library-256.png"},
        {"filetype:material-library", ":/res/icons/filetype-material-library-256.png"},
        {"filetype:tool-library", ":/res/icons/filetype-bit-library-256.png"},
        {"filetype:operation-library", ":/res/icons/filetype-operation-library-256.png"},
        {"filetype:image-presets", ":/res/icons/filetype-image-presets-256.png"},
        {"filetype:materialtest-presets", ":/res/icons/filetype-materialtest-presets-256.png"},
        {"filetype:hotkeys", ":/res/icons/filetype-hotkeys-256.png"},
    };
    icons.clear();
    const QSize box(size, size);
    for (const auto& [name, path] : pictures)
        icons.insert(QString::fromLatin1(name), QIcon(QString::fromLatin1(path)).pixmap(box));
    for (const ProtocolDescriptor* kind = firstProtocolDescriptor(); kind; kind = kind->nextDescriptor()) {
        const QPixmap logo(kind->logo);
        if (!logo.isNull())
            icons.insert(u"protocol:"_s + kind->name, logo.scaledToHeight(size, Qt::SmoothTransformation));
    }
}

QString ZipActionModel::reserveFileName(const QString& folder, const QString& fileName)
{
    const QString wanted = QDir(folder).filePath(fileName);
    // A dangling link counts: a write to it could land at its target.
    if (!reservedPaths.contains(wanted) && !isPathTaken(wanted)) {
        reservedPaths.insert(wanted, 1);
        return wanted;
    }
    int n = reservedPaths.value(wanted, 1);
    QString candidate = QDir(folder).filePath(numberedFileName(fileName, n));
    for (;;) {
        if (isPathTaken(candidate))
            reservedPaths.insert(candidate, 1);
        if (!reservedPaths.contains(candidate))
            break;
        candidate = QDir(folder).filePath(numberedFileName(fileName, ++n));
    }
    reservedPaths.insert(candidate, 1);
    reservedPaths.insert(wanted, n + 1);
    return candidate;
}

bool ZipActionModel::claimEntry(int entryIndex)
{
    if (claimedEntries.contains(entryIndex))
        return false;
    claimedEntries.insert(entryIndex);
    return true;
}

void bundleItemChanged(ZipActionModel& model, const ZipAction& item)
{
    const QModelIndex first = model.indexOf(&item, ZipActionModel::NameColumn);
    if (first.isValid())
        emit model.dataChanged(first, model.indexOf(&item, ZipActionModel::NoteColumn), {});
}
