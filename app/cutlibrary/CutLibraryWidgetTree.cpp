// The entries tree of the cut library dock: material, thickness, description,
// each level kept sorted by bisection.
#include "cutlibrary/CutLibraryWidget.h"
#include "ui_CutLibraryWidget.h"

#include "context/AppContext.h"
#include "context/MachineSession.h"

#include "base/DisplayUnits.h"
#include "base/InchFraction.h"
#include "cutsettings/CutLibrary.h"
#include "cutsettings/CutType.h"

#include <QTreeWidgetItem>

namespace {
constexpr int lockedDarkening = 106;

int sign(int value)
{
    return (value > 0) - (value < 0);
}

int compareFloats(float a, float b)
{
    return (a > b) - (a < b);
}
} // namespace

QString CutLibraryWidget::thicknessText(float millimetres) const
{
    const DisplayUnits& units = context.machine().controlUnits();
    const float shown = millimetres * units.distanceFactor;
    if (units.isMetric())
        return QString::asprintf("%1.2fmm", double(shown));
    QString text;
    if (formatInchFraction(double(shown), text))
        return text;
    return QString::asprintf("%1.4f in", double(shown));
}

QString CutLibraryWidget::thicknessText(const CutLibraryEntry& entry) const
{
    if (entry.thickness >= 0.0f)
        return thicknessText(entry.thickness);
    return entry.noThickTitle.isEmpty() ? tr("(no thickness)") : entry.noThickTitle;
}

void CutLibraryWidget::updateThicknessTexts()
{
    QTreeWidget* tree = ui->twCuts;
    for (int m = 0; m < tree->topLevelItemCount(); ++m) {
        QTreeWidgetItem* material = tree->topLevelItem(m);
        for (int t = 0; t < material->childCount(); ++t) {
            QTreeWidgetItem* item = material->child(t);
            const QVariant data = item->data(0, Qt::UserRole);
            bool isNumber = false;
            const float thickness = data.toFloat(&isNumber);
            if (data.isNull() || !isNumber || thickness < 0.0f)
                continue;
            item->setText(0, thicknessText(thickness));
        }
    }
}

void CutLibraryWidget::rebuildTree(bool expand)
{
    ui->twCuts->clear();
    for (const auto& [id, entry] : cutLibrary().entries)
        addEntryItem(*entry, false, expand);
}

QTreeWidgetItem* CutLibraryWidget::addEntryItem(const CutLibraryEntry& entry, bool select, bool expand)
{
    QTreeWidgetItem* material = findOrAddTreeItem(nullptr, entry, MaterialLevel, true, expand);
    QTreeWidgetItem* thickness = findOrAddTreeItem(material, entry, ThicknessLevel, true, expand);
    if (!thickness->data(0, Qt::UserRole).isValid())
        thickness->setData(0, Qt::UserRole, entry.thickness);
    QTreeWidgetItem* item = findOrAddTreeItem(thickness, entry, EntryLevel, true, expand);
    if (entry.locked)
        item->setBackground(0, ui->twCuts->palette().color(QPalette::Base).darker(lockedDarkening));
    item->setText(0, entry.description);
    item->setData(0, Qt::UserRole, entry.id);
    item->setSelected(select);
    setEntryIcon(item, entry);
    return item;
}

QTreeWidgetItem* CutLibraryWidget::findOrAddTreeItem(QTreeWidgetItem* parent, const CutLibraryEntry& entry,
                                                     Level level, bool create, bool expand)
{
    QTreeWidget* tree = ui->twCuts;
    const auto count = [&] { return parent ? parent->childCount() : tree->topLevelItemCount(); };
    const auto at = [&](int i) { return parent ? parent->child(i) : tree->topLevelItem(i); };
    const QString text = level == MaterialLevel    ? entry.material
                         : level == ThicknessLevel ? thicknessText(entry)
                                                   : entry.description;
    // Sign of (item - entry) in the level's order. Rows without thickness
    // come first, ordered by text; the others by thickness.
    const auto compare = [&](const QTreeWidgetItem* item) {
        if (level != ThicknessLevel)
            return sign(item->text(0).compare(text, Qt::CaseSensitive));
        const bool itemHasNone = item->data(0, Qt::UserRole).toFloat() < 0.0f;
        const bool entryHasNone = entry.thickness < 0.0f;
        if (itemHasNone != entryHasNone)
            return itemHasNone ? -1 : 1;
        if (entryHasNone)
            return sign(item->text(0).compare(text, Qt::CaseSensitive));
        return compareFloats(item->data(0, Qt::UserRole).toFloat(), entry.thickness);
    };
    int low = 0;
    int high = count();
    while (low < high) {
        const int middle = (low + high) / 2;
        const int order = compare(at(middle));
        if (order == 0)
            return at(middle);
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    if (!create)
        return nullptr;
    auto* item = new QTreeWidgetItem(QStringList{text});
    if (parent)
        parent->insertChild(low, item);
    else
        tree->insertTopLevelItem(low, item);
    item->setExpanded(expand);
    return item;
}

QTreeWidgetItem* CutLibraryWidget::treeItemOf(const CutLibraryEntry& entry) const
{
    auto* self = const_cast<CutLibraryWidget*>(this);
    QTreeWidgetItem* material = self->findOrAddTreeItem(nullptr, entry, MaterialLevel, false, false);
    QTreeWidgetItem* thickness = material ? self->findOrAddTreeItem(material, entry, ThicknessLevel, false, false)
                                          : nullptr;
    if (!thickness)
        return nullptr;
    for (int i = 0; i < thickness->childCount(); ++i) {
        const QVariant id = thickness->child(i)->data(0, Qt::UserRole);
        if (id.typeId() == QMetaType::Int && id.toInt() == entry.id)
            return thickness->child(i);
    }
    return nullptr;
}

void CutLibraryWidget::pruneEmptyTreeItems()
{
    QTreeWidget* tree = ui->twCuts;
    for (int m = tree->topLevelItemCount() - 1; m >= 0; --m) {
        QTreeWidgetItem* material = tree->topLevelItem(m);
        for (int t = material->childCount() - 1; t >= 0; --t)
            if (material->child(t)->childCount() == 0)
                delete material->child(t);
        if (material->childCount() == 0)
            delete material;
    }
}

void CutLibraryWidget::setEntryIcon(QTreeWidgetItem* item, const CutLibraryEntry& entry) const
{
    switch (entry.settings.ConstParams().type) {
    case CutType_Cut:
        item->setIcon(0, lineIcon);
        break;
    case CutType_Image:
        item->setIcon(0, imageIcon);
        break;
    default:
        item->setIcon(0, fillIcon);
        break;
    }
}
