// The dock's construction, its buttons and the commands on entries.
#include "cutlibrary/CutLibraryWidget.h"
#include "context/ProjectSession.h"
#include "ui_CutLibraryWidget.h"

#include "canvas/EditWindow.h"
#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "dialogs/CutSettingEditorBase.h"
#include "dialogs/CutSettingEditorChoice.h"
#include "messages/MessageBoxes.h"
#include "widgets/QNumEntry.h"

#include "base/DisplayUnits.h"
#include "cutsettings/CutLibrary.h"
#include "cutsettings/CutType.h"
#include "document/ProjectDocument.h"
#include "laser/framework/Protocol.h"
#include "undo/UndoEditMaterialHeight.h"
#include "undo/UndoHistory.h"
#include "undo/UndoReplaceCutSetting.h"

#include <QGuiApplication>
#include <QMenu>
#include <QTreeWidgetItem>

namespace {
constexpr int iconSide = 32;
constexpr int shortestName = 2;

QIcon renderedIcon(const QString& resource)
{
    return QIcon(QIcon(resource).pixmap(iconSide, iconSide));
}

bool hasFillSubLayer(const CutSetting& setting)
{
    for (const SubLayer& set : setting.subLayers)
        if (set.type == CutType_Scan)
            return true;
    return false;
}
} // namespace

CutLibraryWidget::CutLibraryWidget(AppContext& context, QWidget* parent)
    : QDockWidget(parent), context(context), ui(new Ui::CutLibraryWidget)
{
    ui->setupUi(this);
    ui->pbCreate->setEnabled(false);
    ui->swPanes->setCurrentWidget(ui->pgButtons);
    ui->cmbLibraryChoice->show();
    ui->txtLibName->hide();
    imageIcon = renderedIcon(QStringLiteral(":/res/icons/ImageMaterial-128.png"));
    fillIcon = renderedIcon(QStringLiteral(":/res/icons/polygon-fill-128.png"));
    lineIcon = renderedIcon(QStringLiteral(":/res/icons/polygon-128.png"));
    updateUnits();
    on_twCuts_itemSelectionChanged();
    // The buttons follow the window's selected layer.
    connect(&context.project(), &ProjectSession::selectedLayerChanged, this,
            &CutLibraryWidget::on_twCuts_itemSelectionChanged);
}

CutLibraryWidget::~CutLibraryWidget()
{
    delete ui;
}

QStringList CutLibraryWidget::emptyHooks() const
{
    return hookGaps("CutLibraryWidget",
                    {{"selectedLayer", bool(window.selectedLayer)}, {"showStatus", bool(window.showStatus)}});
}


void CutLibraryWidget::retranslate()
{
    ui->retranslateUi(this);
    syncLibrarySelector();
}

// ---- Layer and entry ----------------------------------------------------------

CutSetting* CutLibraryWidget::usableLayer() const
{
    CutSetting* layer = window.selectedLayer ? window.selectedLayer() : nullptr;
    return layer && layer->ConstParams().type != CutType_Tool ? layer : nullptr;
}

bool CutLibraryWidget::typesMatch(const CutSetting& layer, const CutSetting& entry)
{
    const bool imageLayer = layer.ConstParams().type == CutType_Image;
    const bool imageEntry = entry.ConstParams().type == CutType_Image;
    return imageLayer == imageEntry;
}

CutLibraryEntry* CutLibraryWidget::selectedEntry() const
{
    const QList<QTreeWidgetItem*> selected = ui->twCuts->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    const QVariant id = selected.first()->data(0, Qt::UserRole);
    if (id.typeId() != QMetaType::Int)
        return nullptr;
    return cutLibrary().entryById(id.toInt());
}

void CutLibraryWidget::on_twCuts_itemSelectionChanged()
{
    const CutSetting* layer = usableLayer();
    const CutLibraryEntry* entry = selectedEntry();
    const bool unlocked = entry && !entry->locked;
    const bool matching = layer && entry && typesMatch(*layer, entry->settings);
    ui->pbCreate->setEnabled(layer != nullptr);
    ui->pbAssign->setEnabled(matching);
    ui->pbLink->setEnabled(matching);
    ui->pbEditMat->setEnabled(unlocked);
    ui->pbEditDesc->setEnabled(unlocked);
    ui->pbDelete->setEnabled(unlocked);
    ui->pbDuplicate->setEnabled(entry != nullptr);
    // Update keeps the entry's type: a linked layer resolves only while its
    // first parameter set has the entry's type.
    ui->pbUpdateFromSelectedLayer->setEnabled(unlocked && layer &&
                                              layer->ConstParams().type == entry->settings.ConstParams().type);
}

// ---- Assign and Link -----------------------------------------------------------

void CutLibraryWidget::on_pbAssign_clicked()
{
    applySelectedEntry(false);
}

void CutLibraryWidget::on_pbLink_clicked()
{
    applySelectedEntry(true);
}

void CutLibraryWidget::applySelectedEntry(bool link)
{
    const CutLibraryEntry* entry = selectedEntry();
    CutSetting* layer = usableLayer();
    if (!entry || !layer || !typesMatch(*layer, entry->settings))
        return;
    CutSetting copy;
    copy.Assign(entry->settings);
    if (!link)
        copy.LinkPath.clear();
    UndoHistory& history = context.undo();
    history.beginGroup();
    // Field mode: the layer keeps its name, palette slot and priority.
    history.push(new UndoReplaceCutSetting(layer, copy, true));
    if (entry->thickness != CutLibraryEntry::noThickness) {
        const ProjectDocument* document = context.document();
        history.push(new UndoEditMaterialHeight(entry->thickness, document ? document->MaterialHeight : 0.0f));
    }
    history.endGroup();
}

// ---- The edit page --------------------------------------------------------------

void CutLibraryWidget::showEditPage(EditMode mode)
{
    editMode = mode;
    // The page works on one entry: the tree stays still until Ok or Cancel.
    ui->twCuts->setEnabled(false);
    ui->swPanes->setCurrentWidget(ui->pgEdit);
}

void CutLibraryWidget::showButtonPage()
{
    editMode = ShowingButtons;
    editedEntryId = 0;
    ui->swPanes->setCurrentWidget(ui->pgButtons);
    ui->twCuts->setEnabled(true);
}

void CutLibraryWidget::on_pbCreate_clicked()
{
    const CutSetting* layer = usableLayer();
    if (!layer)
        return;
    pendingSettings.Assign(*layer);
    showEditPage(CreatingEntry);
    const bool noThickness = layer->ConstParams().type == CutType_Image || hasFillSubLayer(*layer);
    ui->cbNoThickness->setChecked(noThickness);
    if (noThickness)
        ui->neThickness->setValueInUnits(CutLibraryEntry::noThickness, QNumEntry::Millimetres);
    on_cbNoThickness_clicked(noThickness);
}

void CutLibraryWidget::on_cbNoThickness_clicked(bool checked)
{
    ui->neThickness->setEnabled(!checked);
    ui->leNoThickTitle->setEnabled(checked);
    ui->lblNoThickTitle->setEnabled(checked);
}

void CutLibraryWidget::on_pbEditDesc_clicked()
{
    const CutLibraryEntry* entry = selectedEntry();
    if (!entry || entry->locked)
        return;
    editedEntryId = entry->id;
    const bool noThickness = entry->thickness < 0.0f;
    ui->leMaterial->setText(entry->material);
    ui->cbNoThickness->setChecked(noThickness);
    ui->neThickness->setEnabled(!noThickness);
    ui->neThickness->setValueInUnits(entry->thickness, QNumEntry::Millimetres);
    ui->leNoThickTitle->setEnabled(noThickness);
    ui->lblNoThickTitle->setEnabled(noThickness);
    ui->leNoThickTitle->setText(entry->noThickTitle);
    ui->leDescription->setText(entry->description);
    showEditPage(EditingNames);
}

void CutLibraryWidget::on_pbCancel_clicked()
{
    showButtonPage();
}

void CutLibraryWidget::on_leDescription_returnPressed()
{
    on_pbOK_clicked();
}

void CutLibraryWidget::on_pbOK_clicked()
{
    if (editMode == CreatingEntry && !createEntryFromForm())
        return;
    if (editMode == EditingNames) {
        const QString material = ui->leMaterial->text().trimmed();
        const QString description = ui->leDescription->text().trimmed();
        if (material.size() < shortestName || description.size() < shortestName)
            return;
        completeNameEdit();
    }
    showButtonPage();
    pruneEmptyTreeItems();
    cutLibrary().modified = true;
    autosave();
}

bool CutLibraryWidget::createEntryFromForm()
{
    const QString material = ui->leMaterial->text().trimmed();
    const QString description = ui->leDescription->text().trimmed();
    const bool noThickness = ui->cbNoThickness->isChecked();
    const QString title = noThickness ? ui->leNoThickTitle->text().trimmed() : QString();
    const float thickness =
        noThickness ? CutLibraryEntry::noThickness : ui->neThickness->valueInUnits(QNumEntry::Millimetres, false);
    if (material.size() < shortestName || description.size() < shortestName) {
        // Yes goes back to the page; No leaves it without an entry.
        return !showWarningMessage(tr("Missing name or description"),
                                   tr("You have skipped either the material name or description. We need both.\n"
                                      "Would you like to go back and fill in the missing info?"),
                                   true, true, this);
    }
    const CutLibraryEntry* entry =
        cutLibrary().addEntry(material, thickness, description, title, pendingSettings, false);
    addEntryItem(*entry, false, true);
    return true;
}

// Ok on the names page: the entry keeps its id, settings and link path, so
// linked layers keep resolving until the library is read again.
void CutLibraryWidget::completeNameEdit()
{
    CutLibrary& library = cutLibrary();
    CutLibraryEntry* entry = library.entryById(editedEntryId);
    if (!entry)
        return;
    delete treeItemOf(*entry);
    const QString material = ui->leMaterial->text().trimmed();
    if (material != entry->material) {
        library.releaseMaterialRef(entry->material);
        entry->material = material;
        library.addMaterialRef(material);
    }
    if (ui->cbNoThickness->isChecked()) {
        entry->thickness = CutLibraryEntry::noThickness;
        entry->noThickTitle = ui->leNoThickTitle->text().trimmed();
    } else {
        entry->thickness = ui->neThickness->valueInUnits(QNumEntry::Millimetres, false);
        entry->noThickTitle.clear();
    }
    entry->description = ui->leDescription->text().trimmed();
    addEntryItem(*entry, false, true);
}

// ---- Edit, update, duplicate, delete ----------------------------------------------

void CutLibraryWidget::on_twCuts_itemDoubleClicked(QTreeWidgetItem*, int)
{
    const CutLibraryEntry* entry = selectedEntry();
    if (entry && !entry->locked)
        on_pbEditMat_clicked();
}

void CutLibraryWidget::on_pbEditMat_clicked()
{
    CutLibraryEntry* entry = selectedEntry();
    if (!entry || entry->locked)
        return;
    Protocol* driver = context.machine().driver();
    const CutSettingEditorScope scope{context.machine().controlUnits(), context.preferences(), context.canvas(),
                                      context.currentDevice()};
    const std::unique_ptr<CutSettingEditorBase> editor = makeCutSettingEditor(driver, scope, this);
    editor->hideOutputAndDefaults = true;
    editor->loadCutSetting(&entry->settings, driver);
    if (editor->exec() != QDialog::Accepted)
        return;
    // The entry's settings carry its own link path and record, whatever the editor did.
    const QString linkPath = entry->settings.LinkPath;
    entry->settings.Assign(editor->editedSetting());
    entry->settings.LinkPath = linkPath;
    entry->settings.doOutput = true;
    cutLibrary().modified = true;
    if (QTreeWidgetItem* item = treeItemOf(*entry))
        setEntryIcon(item, *entry);
    autosave();
    emit context.project().layerListChanged();
}

void CutLibraryWidget::on_pbUpdateFromSelectedLayer_clicked()
{
    CutLibraryEntry* entry = selectedEntry();
    const CutSetting* layer = usableLayer();
    if (!entry || entry->locked || !layer || layer->ConstParams().type != entry->settings.ConstParams().type)
        return;
    // Fields and parameter sets only: the entry keeps the path its linked
    // layers name and its own layer record.
    const QString linkPath = entry->settings.LinkPath;
    entry->settings.CopyFields(*layer, -1);
    entry->settings.LinkPath = linkPath;
    entry->settings.doOutput = true;
    cutLibrary().modified = true;
    pruneEmptyTreeItems();
    autosave();
    emit context.project().layerListChanged();
}

void CutLibraryWidget::on_pbDuplicate_clicked()
{
    const CutLibraryEntry* entry = selectedEntry();
    if (!entry)
        return;
    const CutLibraryEntry* copy =
        cutLibrary().addEntry(entry->material, entry->thickness, entry->description + QStringLiteral("_copy"),
                              entry->noThickTitle, entry->settings, false);
    ui->twCuts->selectedItems().constFirst()->setSelected(false);
    addEntryItem(*copy, true, true);
    on_pbEditDesc_clicked();
    pruneEmptyTreeItems();
    autosave();
}

void CutLibraryWidget::on_pbDelete_clicked()
{
    const CutLibraryEntry* entry = selectedEntry();
    if (!entry || entry->locked)
        return;
    const bool bypass = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    if (bypass || showWarningMessage(tr("Delete Library Entry"),
                                     tr("Are you sure you want to delete this entry? (press Shift to bypass this "
                                        "message)"),
                                     true, false, this)) {
        delete treeItemOf(*entry);
        CutLibrary& library = cutLibrary();
        library.removeEntry(entry->id);
        library.modified = true;
        pruneEmptyTreeItems();
        autosave();
    }
    // Linked layers may have lost their entry.
    emit context.project().shapesAddedRemoved();
    emit context.project().layerListChanged();
}

void CutLibraryWidget::on_pbManageLibrary_clicked()
{
    QMenu menu(this);
    menu.addActions({ui->actionLoad_Library, ui->actionSave_Library, ui->actionSave_Library_As,
                     ui->actionCreate_New_Library, ui->actionMerge_Library_With});
    menu.exec(QCursor::pos());
}

// ---- Units ------------------------------------------------------------------------

void CutLibraryWidget::updateUnits()
{
    QNumEntry* thickness = ui->neThickness;
    thickness->setRange(0.0f, 300.0f, 1.0f, 2, QNumEntry::Millimetres);
    thickness->setRange(0.0f, 12.0f, 0.125f, 4, QNumEntry::Inches);
    const DisplayUnits& units = context.machine().controlUnits();
    thickness->setUnits(units.isMetric() ? QNumEntry::Millimetres : QNumEntry::Inches);
    ui->lblUnits->setText(units.unitAbbrev);
    updateThicknessTexts();
}
