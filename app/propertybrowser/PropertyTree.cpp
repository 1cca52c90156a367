#include "propertybrowser/PropertyTree.h"

#include "propertybrowser/PropertyDelegate.h"
#include "propertybrowser/PropertyModel.h"

#include <QHeaderView>
#include <QTreeView>
#include <QVBoxLayout>

PropertyTree::PropertyTree(QWidget* parent)
    : QWidget(parent), items(new PropertyModel(this)), delegate(new PropertyDelegate(items, this)),
      tree(new QTreeView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree);
    tree->setModel(items);
    tree->setItemDelegate(delegate);
    // Groups show their expand mark: a closed one would look empty without it.
    tree->setRootIsDecorated(true);
    tree->setAlternatingRowColors(true);
    tree->setEditTriggers(QAbstractItemView::AllEditTriggers);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree->header()->setStretchLastSection(true);
    connect(items, &PropertyModel::valueChanged, this, &PropertyTree::valueChanged);
    connect(tree, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        PropertyItem* item = items->itemAt(index);
        if (item && !expandingInCode)
            emit expanded(item);
    });
}

PropertyTree::~PropertyTree() = default;

PropertyItem* PropertyTree::createProperty(PropertyItem::Type type, const QString& name)
{
    return items->createItem(type, name);
}

void PropertyTree::addProperty(PropertyItem* item)
{
    items->addItem(item);
    setExpanded(item, true);
}

void PropertyTree::addSubProperty(PropertyItem* parent, PropertyItem* child)
{
    items->addItem(child, parent);
    setExpanded(child, true);
}

void PropertyTree::setValue(PropertyItem* item, const QVariant& value) { items->setValue(item, value); }

void PropertyTree::setAttribute(PropertyItem* item, const QString& name, const QVariant& value)
{
    items->setAttribute(item, name, value);
}

void PropertyTree::setStoredValue(PropertyItem* item, double value)
{
    if (!item)
        return;
    const bool whole = item->type() == PropertyItem::Type::Int;
    const QVariant low = item->attribute(QStringLiteral("minimum"));
    const QVariant high = item->attribute(QStringLiteral("maximum"));
    if (low.isValid() && value < low.toDouble())
        items->setAttribute(item, QStringLiteral("minimum"), whole ? QVariant(int(value)) : QVariant(value));
    if (high.isValid() && value > high.toDouble())
        items->setAttribute(item, QStringLiteral("maximum"), whole ? QVariant(int(value)) : QVariant(value));
    items->setValue(item, whole ? QVariant(int(value)) : QVariant(value));
}

void PropertyTree::clear() { items->clear(); }

void PropertyTree::setExpanded(PropertyItem* item, bool expanded)
{
    expandingInCode = true;
    tree->setExpanded(items->indexOf(item), expanded);
    expandingInCode = false;
}

bool PropertyTree::isExpanded(PropertyItem* item) const { return tree->isExpanded(items->indexOf(item)); }
