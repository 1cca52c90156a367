#include "testpatterns/MaterialTest.h"

#include "ui_MaterialTest.h"

#include "dialogs/CutSettingEdit.h"
#include "dialogs/CutSettingEditGalvo.h"
#include "dialogs/PresetExportChooserDialog.h"
#include "job/ClickModifiers.h"
#include "job/JobFrame.h"
#include "job/JobRoad.h"
#include "machine/PauseReportWatch.h"
#include "messages/MessageBoxes.h"
#include "messages/NoLaserNotice.h"
#include "prefs/Preferences.h"
#include "theme/SettingsFolder.h"
#include "widgets/FileDialog.h"
#include "widgets/UnitSpinBoxes.h"

#include "base/DisplayUnits.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/CutSettingJson.h"
#include "cutsettings/CutType.h"
#include "cutsettings/DifferingFields.h"
#include "cutsettings/LayerTables.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "job/JobSettings.h"
#include "laser/framework/Protocol.h"
#include "undo/UndoEditMaterialHeight.h"
#include "undo/UndoHistory.h"
#include "undo/UndoReplaceCutSetting.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"

#include <QFileInfo>
#include <QInputDialog>
#include <QJsonObject>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <tuple>

namespace {

// The preset keys of an axis's fields, after "X" or "Y".
enum class AxisKey { Count = 0, Param = 1, Min = 2, Max = 3, Size = 4, Center = 5 };
constexpr std::array<const char*, 6> axisKeyNames{"Count", "Param", "Min", "Max", "Size", "Center"};

const QString materialCutKey = QStringLiteral("MaterialCut");
const QString textCutKey = QStringLiteral("TextCut");
const QString borderCutKey = QStringLiteral("BorderCut");

// The devices whose support and material heights the dialog shows.
const QStringList heightDevices{QStringLiteral("Vexlar 2 / Core"), QStringLiteral("Vexlar Pro")};
constexpr int nonStreamingCountCap = 11;

// A stored Min or Max in base units (mm/s, mm) shown in the control units, by kind.
double unitFactorOf(MaterialTestParam kind, const DisplayUnits& units)
{
    if (kind == MaterialTestParam::Speed)
        return double(units.speedFactor);
    if (kind == MaterialTestParam::Interval)
        return double(units.distanceFactor);
    return 1.0;
}

MaterialTestParam comboParam(const QComboBox* list)
{
    const QVariant data = list->currentData();
    const int kind = data.isValid() ? paramKindOf(data.toInt()) : -1;
    return MaterialTestParam(kind < 0 ? 0 : kind);
}

QIcon testLayerSwatch(int index)
{
    QPixmap swatch(24, 24);
    swatch.fill(layerColorAt(unsigned(index))->color);
    return QIcon(swatch);
}

} // namespace

MaterialTest::MaterialTest(const TestPatternRoad& road, Protocol* driver, UserDevice* device,
                           const MaterialTestSettings& settings, QWidget* parent, const QString& presetFile)
    : QDialog(parent), form(new Ui::MaterialTest), jobs(road), sessions(jobs), driver(driver), device(device),
      templates(settings), frameClick(new ClickModifiers(this)), store(presetFile),
      unitSuffix(paramUnitSuffixes(sessions.machine().controlUnits()))
{
    form->setupUi(this);
    // Each entry's kind, fixed before entries are removed.
    for (QComboBox* list : {form->cbYParam, form->cbXParam})
        for (int i = 0; i < materialTestParamCount && i < list->count(); ++i)
            list->setItemData(i, i);
    const std::array<QPushButton*, 3> editButtons{form->pbEditMat, form->pbEditTextMat, form->pbEditBorderMat};
    for (size_t i = 0; i < editButtons.size(); ++i)
        editButtons[i]->setIcon(testLayerSwatch(int(i)));
    frameClick->watch(form->pbFrame);
    fillPresetList();
    updating = false;
}

MaterialTest::~MaterialTest()
{
    generated.clearTestGrid();
    delete form;
}

MaterialTest::AxisWidgets MaterialTest::rowWidgets() const
{
    return {form->sbYCount, form->cbYParam, form->sbYMin, form->sbYMax, form->sbYSize, form->sbYCenter};
}

MaterialTest::AxisWidgets MaterialTest::columnWidgets() const
{
    return {form->sbXCount, form->cbXParam, form->sbXMin, form->sbXMax, form->sbXSize, form->sbXCenter};
}

void MaterialTest::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!firstShow)
        return;
    updating = true;
    if (driver)
        setUpFromDriver();
    on_cbYParam_currentIndexChanged(form->cbYParam->currentIndex());
    on_cbXParam_currentIndexChanged(form->cbXParam->currentIndex());
    const MaterialTestMachine machine = MaterialTestMachine::of(driver);
    for (QComboBox* list : {form->cbYParam, form->cbXParam}) {
        if (galvo && driver) {
            if (!machine.supportsPulseWidth)
                removeParam(list, MaterialTestParam::QPulse);
            if (machine.finePulseWidth)
                removeParam(list, MaterialTestParam::Power);
        } else if (!galvo) {
            removeParam(list, MaterialTestParam::QPulse);
            if (!machine.supportsFrequency)
                removeParam(list, MaterialTestParam::Frequency);
        }
    }
    if (!galvo && driver && !driver->IsGCodeDevice())
        for (QSpinBox* count : {form->sbXCount, form->sbYCount})
            count->setMaximum(nonStreamingCountCap);
    syncEnableBoxes();
    templates.border->Params().type = CutType_Cut;
    firstShow = false;
    updating = false;
    buildTestGrid();
}

void MaterialTest::setUpFromDriver()
{
    galvo = driver->IsGalvo();
    if (device) {
        form->sbXCenter->setValue(double(device->Width) / 2.0);
        form->sbYCenter->setValue(double(galvo ? device->Width : device->Height) / 2.0);
    }
    if (!galvo && jobs.road && jobs.road->startFromMode() != JobSettings::AbsoluteCoords) {
        const QString why = tr("Origin mode must be 'Absolute Coords' to enable this setting.");
        for (QWidget* widget : std::initializer_list<QWidget*>{form->lblXCenter, form->lblYCenter, form->sbXCenter,
                                                                form->sbYCenter})
            widget->setEnabled(false);
        form->sbXCenter->setToolTip(why);
        form->sbYCenter->setToolTip(why);
    }
    const bool upload = driver->CanUploadFiles();
    form->pbSendFile->setVisible(upload);
    form->pbSendFile->setEnabled(upload);
    if (driver->CanSaveJobFile()) {
        form->pbSave->setText(tr("Save %1", "Save <laser file format name>").arg(driver->GetFileTypeName()));
    } else {
        form->pbSave->setEnabled(false);
        form->pbSave->hide();
    }
    const DisplayUnits& units = sessions.machine().controlUnits();
    setupDistanceSpinBox(units, form->sbSupportHeight, 0.0, 50.0, 0.1, 1);
    setupDistanceSpinBox(units, form->sbMaterialHeight, 0.0, 300.0, 0.1, 1);
    for (QDoubleSpinBox* box : {form->sbSupportHeight, form->sbMaterialHeight})
        box->setSuffix(QLatin1Char(' ') + units.unitAbbrev);
    if (Preferences* prefs = sessions.preferences())
        form->sbSupportHeight->setValue(double(prefs->supportHeight() * units.distanceFactor));
    if (const ProjectDocument* document = sessions.project().document())
        form->sbMaterialHeight->setValue(double(document->MaterialHeight * units.distanceFactor));
    if (!heightDevices.contains(driver->GetDeviceName()))
        for (QWidget* widget : std::initializer_list<QWidget*>{form->lblSupportHeight, form->sbSupportHeight,
                                                                form->lblMaterialHeight, form->sbMaterialHeight})
            widget->hide();
}

void MaterialTest::removeParam(QComboBox* list, MaterialTestParam kind)
{
    const int at = list->findData(int(kind));
    if (at >= 0)
        list->removeItem(at);
}

void MaterialTest::applyParamRange(const MaterialTestParamRange& range, QDoubleSpinBox* min, QDoubleSpinBox* max)
{
    const DisplayUnits& units = sessions.machine().controlUnits();
    for (const auto& [box, value] : {std::pair{min, range.defaultMin}, std::pair{max, range.defaultMax}}) {
        double shown = double(value);
        if (range.unit == ParamUnit::Speed) {
            setupSpeedSpinBox(units, box, range.min, range.max, range.step, range.decimals);
            shown *= double(units.speedFactor);
        } else if (range.unit == ParamUnit::Distance) {
            setupDistanceSpinBox(units, box, range.min, range.max, range.step, range.decimals);
            shown *= double(units.distanceFactor);
        } else {
            setSpinBoxRange(box, range.min, range.max, range.step, range.decimals);
        }
        const QString& suffix = unitSuffix[size_t(range.unit)];
        box->setSuffix(suffix.isEmpty() ? QString() : QLatin1Char(' ') + suffix);
        box->setValue(shown);
    }
}

void MaterialTest::paramChosen(const AxisWidgets& axis, QComboBox* other, int index)
{
    if (const MaterialTestParamRange* range = paramRange(comboParam(axis.param), galvo))
        applyParamRange(*range, axis.min, axis.max);
    if (index >= 0 && index == other->currentIndex())
        other->setCurrentIndex(index + 1 < other->count() ? index + 1 : index - 1);
    rebuildUnlessUpdating();
}

void MaterialTest::on_cbYParam_currentIndexChanged(int index)
{
    paramChosen(rowWidgets(), form->cbXParam, index);
}

void MaterialTest::on_cbXParam_currentIndexChanged(int index)
{
    paramChosen(columnWidgets(), form->cbYParam, index);
}

void MaterialTest::rebuildUnlessUpdating()
{
    if (!updating)
        buildTestGrid();
}

void MaterialTest::on_sbYSize_valueChanged(double)
{
    rebuildUnlessUpdating();
}

void MaterialTest::on_sbXSize_valueChanged(double)
{
    rebuildUnlessUpdating();
}

void MaterialTest::on_sbYCount_valueChanged(int)
{
    rebuildUnlessUpdating();
}

void MaterialTest::on_sbXCount_valueChanged(int)
{
    rebuildUnlessUpdating();
}

void MaterialTest::on_sbYMin_valueChanged(double)
{
    rebuildUnlessUpdating();
}

void MaterialTest::on_sbYMax_valueChanged(double)
{
    rebuildUnlessUpdating();
}

void MaterialTest::on_sbXMin_valueChanged(double)
{
    rebuildUnlessUpdating();
}

void MaterialTest::on_sbXMax_valueChanged(double)
{
    rebuildUnlessUpdating();
}

void MaterialTest::on_sbSupportHeight_valueChanged(double value)
{
    Preferences* prefs = sessions.preferences();
    if (!updating && prefs)
        prefs->setSupportHeight(float(value) / sessions.machine().controlUnits().distanceFactor);
}

void MaterialTest::on_sbMaterialHeight_valueChanged(double value)
{
    ProjectDocument* document = sessions.project().document();
    if (updating || !document)
        return;
    const float height = float(value) / sessions.machine().controlUnits().distanceFactor;
    if (height != document->MaterialHeight)
        sessions.project().undo().push(new UndoEditMaterialHeight(height, document->MaterialHeight));
}

MaterialTestInput MaterialTest::input() const
{
    MaterialTestInput in;
    const auto readAxis = [](const AxisWidgets& w) {
        MaterialTestAxis axis;
        axis.count = w.count->value();
        axis.param = comboParam(w.param);
        axis.min = w.min->value();
        axis.max = w.max->value();
        axis.size = float(w.size->value());
        axis.centre = float(w.centre->value());
        return axis;
    };
    in.rows = readAxis(rowWidgets());
    in.columns = readAxis(columnWidgets());
    in.title = form->leTitle->text();
    in.material = templates.material;
    in.text = templates.text;
    in.border = templates.border;
    in.machine = MaterialTestMachine::of(driver);
    if (const Preferences* prefs = sessions.preferences()) {
        const Point2 signs = prefs->mirrorPoint(Point2(1.0f, 1.0f));
        in.mirrorX = signs.x < 0.0f;
        in.mirrorY = signs.y < 0.0f;
    }
    in.units = sessions.machine().controlUnits();
    return in;
}

Rect2 MaterialTest::buildTestGrid()
{
    for (CutSetting* setting : {templates.material, templates.text, templates.border}) {
        setting->LinkPath.clear();
        setting->changed = true;
    }
    const Rect2 bounds = generated.buildTestGrid(input());
    form->lblOutputSize->setText(generated.outputSizeText());
    return bounds;
}

void MaterialTest::runTestJob(const Rect2& bounds, JobType type)
{
    if (jobs.road)
        ::runTestJob(*jobs.road, generated.shapes(), bounds, type, CutSelectedBox::Cleared, this);
}

void MaterialTest::buildAndRun(JobType type)
{
    runTestJob(buildTestGrid(), type);
}

void MaterialTest::on_pbPreview_clicked()
{
    buildAndRun(JobRoad::Preview);
}

void MaterialTest::on_pbFrame_clicked()
{
    const Qt::KeyboardModifiers modifiers = frameClick->take();
    const Rect2 bounds = buildTestGrid();
    if (!jobs.frame)
        return;
    if (!driver || !driver->IsGalvo()) {
        jobs.frame->prepareFrameJob(bounds, bounds, modifiers);
        return;
    }
    if (noLaserConnected(driver, this))
        return;
    // The red pointer traces the grid; a move by the keys moves the grid's centre.
    const JobFrame::LiveFrameResult framed = jobs.frame->liveFrame(this, generated.shapes());
    if (framed.nudge.x != 0.0f || framed.nudge.y != 0.0f) {
        form->sbXCenter->setValue(form->sbXCenter->value() + double(framed.nudge.x));
        form->sbYCenter->setValue(form->sbYCenter->value() + double(framed.nudge.y));
    }
    // A start asked for in the framing dialog has been framed: the gate does not frame it again.
    if (framed.startRequested && jobs.road)
        jobs.road->framingBeforeStart.startFramed([this] {
            buildAndRun(JobRoad::Run);
            return true;
        });
}

void MaterialTest::on_pbStart_clicked()
{
    buildAndRun(JobRoad::Run);
}

void MaterialTest::on_pbSendFile_clicked()
{
    buildAndRun(JobRoad::Send);
}

void MaterialTest::on_pbSave_clicked()
{
    buildAndRun(JobRoad::Save);
}

void MaterialTest::on_pbPause_clicked()
{
    togglePauseFollowingReport(form->pbPause, [this] { return driver; });
}

void MaterialTest::on_pbStop_clicked()
{
    if (driver)
        driver->Stop();
}

void MaterialTest::editCutSetting(CutSetting* setting, bool hideOutputAndDefaults)
{
    CutSetting before(*setting);
    const CutSettingEditorScope scope{sessions.machine().controlUnits(), sessions.preferences(), nullptr,
                                      sessions.machine().device()};
    std::unique_ptr<CutSettingEditorBase> editor;
    if (galvo)
        editor = std::make_unique<CutSettingEditGalvo>(scope, this);
    else
        editor = std::make_unique<CutSettingEdit>(scope, this);
    editor->hideOutputAndDefaults = hideOutputAndDefaults;
    editor->loadCutSetting(&before, driver);
    if (editor->exec() != QDialog::Accepted)
        return;
    const CutSetting edited(editor->editedSetting());
    if (!DifferingFields(*setting, edited).isEmpty())
        sessions.project().undo().push(new UndoReplaceCutSetting(setting, edited, false));
}

void MaterialTest::syncEnableBoxes()
{
    if (form->cbEnableText->isChecked() != templates.text->doOutput)
        form->cbEnableText->setChecked(templates.text->doOutput);
    if (form->cbEnableBorder->isChecked() != templates.border->doOutput)
        form->cbEnableBorder->setChecked(templates.border->doOutput);
}

void MaterialTest::on_pbEditMat_clicked()
{
    editCutSetting(templates.material, true);
    rebuildUnlessUpdating();
}

void MaterialTest::on_pbEditTextMat_clicked()
{
    editCutSetting(templates.text, false);
    syncEnableBoxes();
    rebuildUnlessUpdating();
}

void MaterialTest::on_pbEditBorderMat_clicked()
{
    templates.border->Params().type = CutType_Cut;
    editCutSetting(templates.border, false);
    templates.border->Params().type = CutType_Cut;
    syncEnableBoxes();
    rebuildUnlessUpdating();
}

void MaterialTest::on_cbEnableText_stateChanged(int state)
{
    templates.text->doOutput = state != 0;
    rebuildUnlessUpdating();
}

void MaterialTest::on_cbEnableBorder_stateChanged(int state)
{
    templates.border->doOutput = state != 0;
    rebuildUnlessUpdating();
}

// ---- Presets ----

void MaterialTest::fillPresetList()
{
    store.loadPresets();
    QComboBox* list = form->cmbPreset;
    list->clear();
    list->addItem(QString());
    list->addItem(tr("-----Built-In Presets-----"), false);
    for (auto it = store.builtIn.cbegin(); it != store.builtIn.cend(); ++it)
        list->addItem(it.key(), true);
    list->addItem(tr("-------User Presets-------"), false);
    for (auto it = store.user.cbegin(); it != store.user.cend(); ++it)
        list->addItem(it.key(), it.key());
}

bool MaterialTest::saveUserPresets()
{
    if (store.saveUserPresets())
        return true;
    showCriticalMessage(tr("Error saving presets"), store.errorText(), false, false, this);
    return false;
}

QVariantMap MaterialTest::currentPreset() const
{
    const DisplayUnits& units = sessions.machine().controlUnits();
    QVariantMap preset;
    for (const auto& [prefix, axis] : {std::pair{QStringLiteral("Y"), rowWidgets()},
                                       std::pair{QStringLiteral("X"), columnWidgets()}}) {
        const MaterialTestParam kind = comboParam(axis.param);
        const double factor = unitFactorOf(kind, units);
        preset.insert(prefix + QLatin1String(axisKeyNames[size_t(AxisKey::Count)]), double(axis.count->value()));
        preset.insert(prefix + QLatin1String(axisKeyNames[size_t(AxisKey::Param)]), double(int(kind)));
        preset.insert(prefix + QLatin1String(axisKeyNames[size_t(AxisKey::Min)]), axis.min->value() / factor);
        preset.insert(prefix + QLatin1String(axisKeyNames[size_t(AxisKey::Max)]), axis.max->value() / factor);
        preset.insert(prefix + QLatin1String(axisKeyNames[size_t(AxisKey::Size)]), axis.size->value());
        preset.insert(prefix + QLatin1String(axisKeyNames[size_t(AxisKey::Center)]), axis.centre->value());
    }
    for (const auto& [key, setting] : {std::pair{materialCutKey, templates.material},
                                       std::pair{textCutKey, templates.text},
                                       std::pair{borderCutKey, templates.border}}) {
        QJsonObject object;
        setting->WriteJson(object, false);
        preset.insert(key, object.toVariantMap());
    }
    return preset;
}

void MaterialTest::on_pbSavePreset_clicked()
{
    const QVariant data = form->cmbPreset->currentData();
    QString proposed;
    if (data.typeId() == QMetaType::QString)
        proposed = data.toString();
    else if (data.typeId() == QMetaType::Bool && data.toBool())
        proposed = form->cmbPreset->currentText() + tr(" (copy)");
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, tr("Preset Name"), tr("Preset Name"), QLineEdit::Normal, proposed, &ok);
    if (!ok || name.isEmpty())
        return;
    store.user.insert(name, currentPreset());
    saveUserPresets();
    fillPresetList();
    form->cmbPreset->setCurrentIndex(form->cmbPreset->findData(name));
}

void MaterialTest::on_cmbPreset_activated(int index)
{
    const QVariant data = form->cmbPreset->itemData(index);
    QVariantMap preset;
    if (data.typeId() == QMetaType::Bool && data.toBool() && store.builtIn.contains(form->cmbPreset->itemText(index)))
        preset = store.builtIn.value(form->cmbPreset->itemText(index)).toMap();
    else if (data.typeId() == QMetaType::QString && store.user.contains(data.toString()))
        preset = store.user.value(data.toString()).toMap();
    else
        return;
    applyPreset(preset);
}

void MaterialTest::applyPreset(const QVariantMap& preset)
{
    const DisplayUnits& units = sessions.machine().controlUnits();
    updating = true;
    // Both lists first, so that their rows are applied before any Min or Max.
    std::array<bool, 2> axisKept{false, false}; // rows, columns: the kind is one the device lacks
    for (const auto& [i, prefix, axis] : {std::tuple{0, QStringLiteral("Y"), rowWidgets()},
                                          std::tuple{1, QStringLiteral("X"), columnWidgets()}}) {
        const QString key = prefix + QLatin1String(axisKeyNames[size_t(AxisKey::Param)]);
        if (!preset.contains(key))
            continue;
        const int at = axis.param->findData(paramKindOf(preset.value(key).toInt()));
        if (at < 0)
            axisKept[size_t(i)] = true;
        else
            axis.param->setCurrentIndex(at);
    }
    for (auto it = preset.cbegin(); it != preset.cend(); ++it) {
        const QString& key = it.key();
        if (key == materialCutKey || key == textCutKey || key == borderCutKey) {
            CutSetting* target =
                key == materialCutKey ? templates.material : key == textCutKey ? templates.text : templates.border;
            CutSetting read;
            readCutSettingJson(QJsonObject::fromVariantMap(it.value().toMap()), &read);
            // The reader puts the setting on a palette slot; the template keeps a record of its own.
            CutSetting loaded;
            loaded.CopyFields(read, -1);
            loaded.name = target->name;
            loaded.priority = target->priority;
            if (!DifferingFields(*target, loaded).isEmpty())
                sessions.project().undo().push(new UndoReplaceCutSetting(target, loaded, false));
            continue;
        }
        const bool rows = key.startsWith(QLatin1Char('Y'));
        if (!rows && !key.startsWith(QLatin1Char('X')))
            continue;
        const auto name = std::find(axisKeyNames.begin(), axisKeyNames.end(), key.mid(1));
        if (name == axisKeyNames.end() || axisKept[rows ? 0 : 1])
            continue;
        const AxisWidgets axis = rows ? rowWidgets() : columnWidgets();
        const double value = it.value().toDouble();
        switch (AxisKey(name - axisKeyNames.begin())) {
        case AxisKey::Count:
            axis.count->setValue(int(value));
            break;
        case AxisKey::Param:
            break; // set above
        case AxisKey::Min:
        case AxisKey::Max: {
            // By the preset's own kind of this axis; without one, by the list's.
            const QVariant stored = preset.value(key.left(1) + QStringLiteral("Param"));
            const int kind = stored.isValid() ? paramKindOf(stored.toInt()) : int(comboParam(axis.param));
            const double shown = value * unitFactorOf(MaterialTestParam(kind < 0 ? 0 : kind), units);
            (name - axisKeyNames.begin() == int(AxisKey::Min) ? axis.min : axis.max)->setValue(shown);
            break;
        }
        case AxisKey::Size:
            axis.size->setValue(value);
            break;
        case AxisKey::Center:
            axis.centre->setValue(value);
            break;
        }
    }
    syncEnableBoxes();
    updating = false;
    buildTestGrid();
}

void MaterialTest::on_pbDeletePreset_clicked()
{
    const QVariant data = form->cmbPreset->currentData();
    if (data.typeId() != QMetaType::QString || !store.user.contains(data.toString()))
        return;
    const QString name = data.toString();
    if (!showWarningMessage(tr("Delete Material Test Preset"),
                            tr("Are you sure you want to delete the preset \"%1\"?").arg(name), true, false, this))
        return;
    store.user.remove(name);
    saveUserPresets();
    fillPresetList();
}

namespace {

QString materialPresetFolder(const TestPatternSessions& sessions)
{
    const Preferences* prefs = sessions.preferences();
    const QString last = prefs ? prefs->LastExportPath : QString();
    return last.isEmpty() ? documentsFolderPath() : last;
}

void rememberPresetFolder(const TestPatternSessions& sessions, const QString& file)
{
    if (Preferences* prefs = sessions.preferences())
        prefs->LastExportPath = QFileInfo(file).absolutePath();
}

} // namespace

void MaterialTest::on_pbExport_clicked()
{
    if (store.user.isEmpty())
        return;
    const QVariant data = form->cmbPreset->currentData();
    const QStringList ticked =
        data.typeId() == QMetaType::QString ? QStringList{data.toString()} : QStringList{};
    PresetExportChooserDialog chooser(tr("Export Material Test Presets"), store.user.keys(), true, ticked, this);
    if (chooser.exec() != QDialog::Accepted)
        return;
    const QStringList files = openFilesDialog(this, tr("Export Material Test Presets"), MaterialTestPresets::fileFilter(),
                                              materialPresetFolder(sessions), SaveFile, QString(),
                                              QLatin1String(MaterialTestPresets::extension));
    if (files.isEmpty())
        return;
    rememberPresetFolder(sessions, files.first());
    QVariantMap chosen;
    for (const QString& name : chooser.checked())
        chosen.insert(name, store.user.value(name));
    QString error;
    if (!writePresetFile(files.first(), chosen, error))
        showCriticalMessage(tr("Error exporting presets"), error, false, false, this);
}

void MaterialTest::on_pbImport_clicked()
{
    const QStringList files = openFilesDialog(this, tr("Import Material Test Presets"), MaterialTestPresets::fileFilter(),
                                              materialPresetFolder(sessions), OpenOneFile, QString(), QString());
    if (files.isEmpty())
        return;
    rememberPresetFolder(sessions, files.first());
    QString error;
    const std::optional<QVariantMap> presets = readPresetFile(files.first(), error);
    if (!presets) {
        showCriticalMessage(tr("Error importing presets"), error, false, false, this);
        return;
    }
    QStringList names = presets->keys();
    if (names.size() > 1) {
        PresetExportChooserDialog chooser(tr("Import Material Test Presets"), names, false, names, this);
        if (chooser.exec() != QDialog::Accepted)
            return;
        names = chooser.checked();
    }
    const QDateTime now = QDateTime::currentDateTime();
    for (const QString& name : names)
        store.user.insert(store.importedName(name, now), presets->value(name));
    if (names.isEmpty())
        return;
    saveUserPresets();
    fillPresetList();
}
