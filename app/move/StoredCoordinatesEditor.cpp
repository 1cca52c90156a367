#include "move/StoredCoordinatesEditor.h"

#include "base/DisplayUnits.h"
#include "device/UserDevice.h"
#include "widgets/QDragTreeWidget.h"
#include "widgets/UnitSpinBoxes.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopedValueRollback>

#include <algorithm>

namespace {
// Machine positions are often negative (controllers homed at the far corner).
constexpr double coordinateLimit = 10000.0;

QString coordinateText(const DisplayUnits& units, float mm)
{
    return QLocale::system().toString(double(mm * units.distanceFactor), 'f', units.isMetric() ? 2 : 4);
}

QString positionText(const DisplayUnits& units, const StoredPosition& entry)
{
    const QString x = coordinateText(units, entry.XPos);
    const QString y = coordinateText(units, entry.YPos);
    if (entry.IncludeZ)
        return QStringLiteral("X: %1, Y: %2, Z: %3").arg(x, y, coordinateText(units, entry.ZPos));
    return QStringLiteral("X: %1, Y: %2").arg(x, y);
}
} // namespace

StoredCoordinatesEditor::StoredCoordinatesEditor(const DisplayUnits& units, QWidget* parent)
    : QDialog(parent), units(units)
{
    buildForm();
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    grpEditInfo->setEnabled(false);
    for (QDoubleSpinBox* box : {sbXPos, sbYPos, sbZPos})
        setupDistanceSpinBox(units, box, -coordinateLimit, coordinateLimit, 1, 2);
    cbWorkpiece->hide();
    QMetaObject::connectSlotsByName(this);
}

QDoubleSpinBox* StoredCoordinatesEditor::makeCoordinateBox(const char* name)
{
    auto* box = new QDoubleSpinBox(grpEditInfo);
    box->setObjectName(QLatin1String(name));
    box->setRange(0, 10000);
    return box;
}

void StoredCoordinatesEditor::buildForm()
{
    setObjectName(QStringLiteral("StoredCoordinatesEditor"));
    setWindowTitle(tr("Saved Positions"));
    resize(483, 300);
    auto* grid = new QGridLayout(this);
    twList = new QDragTreeWidget(this);
    twList->setObjectName(QStringLiteral("twList"));
    twList->setDragDropMode(QAbstractItemView::InternalMove);
    twList->setHeaderLabels({tr("Name"), tr("Position")});
    twList->setRootIsDecorated(false);
    grid->addWidget(twList, 0, 1, 3, 2);

    grpEditInfo = new QGroupBox(tr("Edit Info:"), this);
    grpEditInfo->setObjectName(QStringLiteral("grpEditInfo"));
    auto* edit = new QGridLayout(grpEditInfo);
    edit->setSpacing(4);
    edit->setContentsMargins(4, 4, 4, 2);
    auto caption = [this](const QString& text) {
        auto* label = new QLabel(text, grpEditInfo);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    leName = new QLineEdit(grpEditInfo);
    leName->setObjectName(QStringLiteral("leName"));
    sbXPos = makeCoordinateBox("sbXPos");
    sbYPos = makeCoordinateBox("sbYPos");
    sbZPos = makeCoordinateBox("sbZPos");
    cbIncludeZ = new QCheckBox(tr("Enable Z axis"), grpEditInfo);
    cbIncludeZ->setObjectName(QStringLiteral("cbIncludeZ"));
    edit->addWidget(caption(tr("Name:")), 0, 0);
    edit->addWidget(leName, 0, 1);
    edit->addWidget(caption(tr("X:")), 1, 0);
    edit->addWidget(sbXPos, 1, 1);
    edit->addWidget(caption(tr("Y:")), 2, 0);
    edit->addWidget(sbYPos, 2, 1);
    edit->addWidget(cbIncludeZ, 3, 0, 1, 2);
    edit->addWidget(caption(tr("Z:")), 4, 0);
    edit->addWidget(sbZPos, 4, 1);
    grid->addWidget(grpEditInfo, 0, 3);

    cbWorkpiece = new QCheckBox(tr("Workpiece Coordinates"), this);
    cbWorkpiece->setObjectName(QStringLiteral("cbWorkpiece"));
    grid->addWidget(cbWorkpiece, 1, 3);
    pbSortByName = new QPushButton(tr("Sort by Name"), this);
    pbSortByName->setObjectName(QStringLiteral("pbSortByName"));
    grid->addWidget(pbSortByName, 2, 3);
    pbAddNew = new QPushButton(QIcon(QStringLiteral(":/res/icons/plus-5-128.png")), tr("Add New"), this);
    pbAddNew->setObjectName(QStringLiteral("pbAddNew"));
    grid->addWidget(pbAddNew, 3, 1);
    pbDelete = new QPushButton(QIcon(QStringLiteral(":/res/icons/delete-128.png")), tr("Delete"), this);
    pbDelete->setObjectName(QStringLiteral("pbDelete"));
    grid->addWidget(pbDelete, 3, 2);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(buttonBox, 3, 3);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setTabOrder(twList, leName);
    setTabOrder(leName, sbXPos);
    setTabOrder(sbXPos, sbYPos);
    setTabOrder(sbYPos, pbAddNew);
    setTabOrder(pbAddNew, pbDelete);
}

void StoredCoordinatesEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!updating || !device)
        return;
    entries = device->UserCoords;
    cbIncludeZ->setEnabled(hasZAxis);
    for (const StoredPosition& entry : std::as_const(entries))
        addRow(entry);
    updating = false;
}

void StoredCoordinatesEditor::addRow(const StoredPosition& entry)
{
    auto* item = new QTreeWidgetItem(twList);
    item->setText(0, entry.Name);
    item->setText(1, positionText(units, entry));
}

void StoredCoordinatesEditor::refreshRow(int index)
{
    if (QTreeWidgetItem* item = twList->topLevelItem(index)) {
        item->setText(0, entries[index].Name);
        item->setText(1, positionText(units, entries[index]));
    }
}

void StoredCoordinatesEditor::showEntry(int index)
{
    const StoredPosition& entry = entries[index];
    const float factor = units.distanceFactor;
    {
        QScopedValueRollback guard(updating, true);
        leName->setText(entry.Name);
        sbXPos->setValue(entry.XPos * factor);
        sbYPos->setValue(entry.YPos * factor);
        sbZPos->setValue(entry.ZPos * factor);
        cbIncludeZ->setChecked(entry.IncludeZ);
        cbWorkpiece->setChecked(entry.WorkpieceCoord);
    }
    grpEditInfo->setEnabled(true);
    currentIndex = index;
}

void StoredCoordinatesEditor::clearEditGroup()
{
    currentIndex = -1;
    {
        QScopedValueRollback guard(updating, true);
        leName->clear();
    }
    grpEditInfo->setEnabled(false);
}

void StoredCoordinatesEditor::on_twList_itemClicked(QTreeWidgetItem* item, int)
{
    const int index = twList->indexOfTopLevelItem(item);
    if (index >= 0 && index < entries.size())
        showEntry(index);
}

void StoredCoordinatesEditor::on_pbAddNew_clicked()
{
    StoredPosition entry;
    entry.Name = QStringLiteral("<None>");
    entry.XPos = currentX;
    entry.YPos = currentY;
    entry.ZPos = currentZ;
    entries.append(entry);
    addRow(entry);
    const int index = int(entries.size()) - 1;
    twList->setCurrentItem(twList->topLevelItem(index));
    showEntry(index);
    leName->setFocus();
}

void StoredCoordinatesEditor::on_pbDelete_clicked()
{
    QTreeWidgetItem* item = twList->currentItem();
    if (!item)
        return;
    const int index = twList->indexOfTopLevelItem(item);
    if (index < 0 || index >= entries.size())
        return;
    entries.removeAt(index);
    delete item;
    QTreeWidgetItem* next = twList->currentItem();
    if (next)
        showEntry(twList->indexOfTopLevelItem(next));
    else
        clearEditGroup();
}

void StoredCoordinatesEditor::on_buttonBox_accepted()
{
    if (device)
        device->UserCoords = entries;
}

void StoredCoordinatesEditor::editEntry(const std::function<void(StoredPosition&)>& change)
{
    if (updating || currentIndex < 0 || currentIndex >= entries.size())
        return;
    change(entries[currentIndex]);
    refreshRow(currentIndex);
}

void StoredCoordinatesEditor::on_leName_textChanged(const QString& text)
{
    editEntry([&](StoredPosition& entry) { entry.Name = text; });
}

void StoredCoordinatesEditor::on_sbXPos_valueChanged(double value)
{
    editEntry([&](StoredPosition& entry) { entry.XPos = float(value) / units.distanceFactor; });
}

void StoredCoordinatesEditor::on_sbYPos_valueChanged(double value)
{
    editEntry([&](StoredPosition& entry) { entry.YPos = float(value) / units.distanceFactor; });
}

void StoredCoordinatesEditor::on_sbZPos_valueChanged(double value)
{
    editEntry([&](StoredPosition& entry) { entry.ZPos = float(value) / units.distanceFactor; });
}

void StoredCoordinatesEditor::on_cbIncludeZ_stateChanged(int state)
{
    editEntry([&](StoredPosition& entry) { entry.IncludeZ = state != Qt::Unchecked; });
}

void StoredCoordinatesEditor::on_cbWorkpiece_stateChanged(int state)
{
    editEntry([&](StoredPosition& entry) { entry.WorkpieceCoord = state != Qt::Unchecked; });
}

void StoredCoordinatesEditor::rebuildRows()
{
    twList->clear();
    for (const StoredPosition& entry : std::as_const(entries))
        addRow(entry);
}

// After a reorder the edit group is cleared, so an edit never lands on the
// entry that now sits at the old index.
void StoredCoordinatesEditor::on_pbSortByName_clicked()
{
    std::sort(entries.begin(), entries.end(),
              [](const StoredPosition& a, const StoredPosition& b) { return a.Name < b.Name; });
    rebuildRows();
    clearEditGroup();
}

void StoredCoordinatesEditor::on_twList_itemMoved(int from, int to)
{
    if (from < 0 || from >= entries.size() || to < 0 || to >= entries.size())
        return;
    const StoredPosition entry = entries[from];
    entries.removeAt(from);
    entries.insert(to, entry);
    clearEditGroup();
}
