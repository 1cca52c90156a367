// The burn page: its height boxes, the two target layers (from the document
// or the material library, edited in the layer editor) and the target job
// runs through the window's job road: start, send, save, preview, frame,
// zone print, pause and stop.
#include "camera/wizards/MultiCameraAlignmentWizard.h"
#include "ui_MultiCameraAlignmentWizard.h"

#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "dialogs/CutSettingEditorBase.h"
#include "dialogs/CutSettingEditorChoice.h"
#include "job/AlignmentJob.h"
#include "job/JobFrame.h"
#include "machine/PauseReportWatch.h"
#include "messages/MessageBoxes.h"
#include "prefs/Preferences.h"

#include "base/DisplayUnits.h"
#include "cutsettings/CutLibrary.h"
#include "cutsettings/CutLibraryEntry.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "cutsettings/LayerTables.h"
#include "device/CameraZOffset.h"
#include "device/UserDeviceCamera.h"
#include "document/ProjectDocument.h"
#include "laser/framework/Protocol.h"
#include "player/StreamPlayer.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPixmap>

namespace {

constexpr float targetPower = 10.0f;
constexpr float targetSpeed = 100.0f; // mm/s
constexpr float fillInterval = 0.25f; // mm

bool isFillType(int type)
{
    return type == CutType_Scan || type == CutType_Offset || type == CutType_Image;
}

bool suitsTarget(const CutSetting& setting, bool line)
{
    const int type = setting.ConstParams().type;
    return line ? type == CutType_Cut : isFillType(type);
}

QIcon layerIcon(const CutSetting& setting)
{
    if (!setting.layer || !setting.layer->color.isValid())
        return QIcon();
    QPixmap swatch(24, 24);
    swatch.fill(setting.layer->color);
    return QIcon(swatch);
}

QList<CutSetting*> usedLayers(bool line)
{
    QList<CutSetting*> found;
    for (CutSetting* setting : layerSettings())
        if (setting && setting->useCount > 0 && suitsTarget(*setting, line))
            found.append(setting);
    return found;
}

QList<const CutLibraryEntry*> libraryEntries(bool line)
{
    QList<const CutLibraryEntry*> found;
    for (const auto& [id, entry] : cutLibrary().entries)
        if (entry && suitsTarget(entry->settings, line))
            found.append(entry.get());
    return found;
}

// A layer of the target's own: that type at 10 % and 100 mm/s, blowers off.
std::unique_ptr<CutSetting> makeTargetLayer(int type)
{
    auto layer = std::make_unique<CutSetting>();
    SubLayer& params = layer->Params();
    params.type = type;
    params.minPower = params.maxPower = targetPower;
    params.speed = targetSpeed;
    params.runBlower = params.autoBlower = false;
    return layer;
}

enum class ImportSource { Cancel, Layers, Library };

ImportSource askImportSource(QWidget* parent, bool line, qsizetype layers, qsizetype entries)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("importSourceDialog"));
    dialog.setWindowTitle(MultiCameraAlignmentWizard::tr("Import Source"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(line ? MultiCameraAlignmentWizard::tr("Import cut settings from:")
                                      : MultiCameraAlignmentWizard::tr("Import fill settings from:")));
    ImportSource choice = ImportSource::Cancel;
    const auto addChoice = [&](const QString& text, const char* name, ImportSource source) {
        auto* button = new QPushButton(text, &dialog);
        button->setObjectName(QLatin1String(name));
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &choice, source] {
            choice = source;
            dialog.accept();
        });
        layout->addWidget(button);
    };
    addChoice(MultiCameraAlignmentWizard::tr("Cuts / Layers (%1 available)").arg(layers), "pbFromLayers", ImportSource::Layers);
    addChoice(MultiCameraAlignmentWizard::tr("Material Library (%1 available)").arg(entries), "pbFromLibrary",
              ImportSource::Library);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return dialog.exec() == QDialog::Accepted ? choice : ImportSource::Cancel;
}

// The chosen row, or -1.
int askImportRow(QWidget* parent, bool fromLibrary, const QList<QPair<QIcon, QString>>& rows)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("importListDialog"));
    dialog.setWindowTitle(fromLibrary ? MultiCameraAlignmentWizard::tr("Import from Material Library")
                                      : MultiCameraAlignmentWizard::tr("Import from Cuts / Layers"));
    dialog.setMinimumSize(300, 350);
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setIconSize(QSize(24, 24));
    for (const auto& [icon, text] : rows)
        list->addItem(new QListWidgetItem(icon, text));
    list->setCurrentRow(0);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    return dialog.exec() == QDialog::Accepted ? list->currentRow() : -1;
}

} // namespace

void MultiCameraAlignmentWizard::createTargetLayers()
{
    fillSetting = makeTargetLayer(CutType_Scan);
    fillSetting->Params().scanOpt = ScanOptimisation::ByGroup;
    fillSetting->Params().interval = fillInterval;
    lineSetting = makeTargetLayer(CutType_Cut);
    const DisplayUnits& units = context.machine().controlUnits();
    for (QDoubleSpinBox* box : {ui->sbFillSpeed, ui->sbLineSpeed}) {
        const QSignalBlocker blocker(box);
        box->setRange(1.0 * units.speedFactor, 10000.0 * units.speedFactor);
        box->setSingleStep(10.0);
        box->setDecimals(0);
        box->setSuffix(QLatin1Char(' ') + units.speedUnit);
    }
}

void MultiCameraAlignmentWizard::seedTargetLayers()
{
    const QList<CutSetting*> fills = usedLayers(false);
    const QList<CutSetting*> lines = usedLayers(true);
    if (!fills.isEmpty())
        fillSetting->Assign(*fills.first());
    if (!lines.isEmpty())
        lineSetting->Assign(*lines.first());
    ui->pbEditFillMat->setIcon(fills.isEmpty() ? QIcon() : layerIcon(*fills.first()));
    ui->pbEditLineMat->setIcon(lines.isEmpty() ? QIcon() : layerIcon(*lines.first()));
}

void MultiCameraAlignmentWizard::setUpPulseBoxes()
{
    Protocol* laser = driver();
    const bool pulse = laser && laser->SupportsPulseWidth();
    if (pulse) {
        const bool fine = laser->FinePulseWidth();
        for (QDoubleSpinBox* box : {ui->sbFillQPulseWidth, ui->sbLineQPulseWidth}) {
            const QSignalBlocker blocker(box);
            box->setDecimals(fine ? 2 : 0);
            box->setMinimum(fine ? 0.05 : 1.0);
        }
        showLayerValues(false);
        showLayerValues(true);
    }
    for (QWidget* widget : {static_cast<QWidget*>(ui->lbFillQPulseWidth), static_cast<QWidget*>(ui->sbFillQPulseWidth),
                            static_cast<QWidget*>(ui->lbLineQPulseWidth), static_cast<QWidget*>(ui->sbLineQPulseWidth)})
        widget->setVisible(pulse);
    for (QWidget* widget : {static_cast<QWidget*>(ui->lbFillPower), static_cast<QWidget*>(ui->sbFillPower),
                            static_cast<QWidget*>(ui->lbLinePower), static_cast<QWidget*>(ui->sbLinePower)})
        widget->setVisible(!pulse);
}

void MultiCameraAlignmentWizard::showLayerValues(bool line)
{
    const SubLayer& params = (line ? lineSetting : fillSetting)->ConstParams();
    QDoubleSpinBox* power = line ? ui->sbLinePower : ui->sbFillPower;
    QDoubleSpinBox* pulse = line ? ui->sbLineQPulseWidth : ui->sbFillQPulseWidth;
    QDoubleSpinBox* speed = line ? ui->sbLineSpeed : ui->sbFillSpeed;
    const QSignalBlocker powerBlock(power);
    const QSignalBlocker pulseBlock(pulse);
    const QSignalBlocker speedBlock(speed);
    power->setValue(params.maxPower);
    pulse->setValue(params.QPulseWidth);
    speed->setValue(params.speed * context.machine().controlUnits().speedFactor);
}

void MultiCameraAlignmentWizard::setupHeightControls()
{
    const std::shared_ptr<Vision::StreamPlayer> player =
        procedure && procedure->streamPlayer() ? procedure->streamPlayer() : streamPlayer;
    const std::shared_ptr<UserDeviceCamera> camera = player ? player->cameraRecord() : nullptr;
    const QJsonValue interpolate = camera ? camera->json.value(QLatin1String("AlignmentInterpolateByHeight")) : QJsonValue();
    const bool byHeight = !interpolate.isBool() || interpolate.toBool();
    if (!driver() || !heightBoxesShown() || !byHeight) {
        ui->gbHeightControl->hide();
        return;
    }
    const DisplayUnits& units = context.machine().controlUnits();
    const QSignalBlocker supportBlock(ui->sbSupportHeight);
    const QSignalBlocker materialBlock(ui->sbMaterialHeight);
    for (auto [box, top] : {std::pair{ui->sbSupportHeight, 50.0}, std::pair{ui->sbMaterialHeight, 300.0}}) {
        box->setRange(0.0, top * units.distanceFactor);
        box->setSingleStep(1.0);
        box->setDecimals(1);
    }
    ui->lbSupportUnits->setText(units.unitAbbrev);
    ui->lbMaterialUnits->setText(units.unitAbbrev);
    ui->gbHeightControl->show();
    ui->gbHeightControl->setEnabled(true);
    const bool support = supportHeightShown();
    const bool material = materialHeightShown();
    Preferences* prefs = context.preferences();
    ui->sbSupportHeight->setValue((prefs ? prefs->supportHeight() : 0.0f) * units.distanceFactor);
    const ProjectDocument* document = context.document();
    ui->sbMaterialHeight->setValue((document ? document->MaterialHeight : 0.0f) * units.distanceFactor);
    for (QWidget* widget : {static_cast<QWidget*>(ui->lbSupport), static_cast<QWidget*>(ui->sbSupportHeight),
                            static_cast<QWidget*>(ui->lbSupportUnits)})
        widget->setVisible(support);
    for (QWidget* widget : {static_cast<QWidget*>(ui->lbMaterial), static_cast<QWidget*>(ui->sbMaterialHeight),
                            static_cast<QWidget*>(ui->lbMaterialUnits)})
        widget->setVisible(material);
}

void MultiCameraAlignmentWizard::on_sbSupportHeight_valueChanged(double value)
{
    Protocol* laser = driver();
    Preferences* prefs = context.preferences();
    if (!laser || !laser->SupportsSupportHeight() || !prefs)
        return;
    prefs->setSupportHeight(float(value) / context.machine().controlUnits().distanceFactor);
    context.deviceSettingsChanged();
}

void MultiCameraAlignmentWizard::on_sbMaterialHeight_valueChanged(double value)
{
    Protocol* laser = driver();
    ProjectDocument* document = context.document();
    if (!laser || !laser->SupportsMaterialHeight() || !document)
        return;
    document->MaterialHeight = float(value) / context.machine().controlUnits().distanceFactor;
    document->markChanged();
    emit context.project().materialHeightChanged();
}

void MultiCameraAlignmentWizard::importTargetSetting(bool line)
{
    const QList<CutSetting*> layers = usedLayers(line);
    const QList<const CutLibraryEntry*> entries = libraryEntries(line);
    if (layers.isEmpty() && entries.isEmpty()) {
        showInfoMessage(line ? tr("No Cut Settings") : tr("No Fill Settings"),
                        line ? tr("No line-type cut settings are available to import.")
                             : tr("No fill-type cut settings are available to import."),
                        false, false, this);
        return;
    }
    ImportSource source = entries.isEmpty() ? ImportSource::Layers : ImportSource::Library;
    if (!layers.isEmpty() && !entries.isEmpty())
        source = askImportSource(this, line, layers.size(), entries.size());
    if (source == ImportSource::Cancel)
        return;
    QList<QPair<QIcon, QString>> rows;
    if (source == ImportSource::Layers)
        for (const CutSetting* layer : layers)
            rows.append({layerIcon(*layer), layer->layer ? layer->layer->name : layer->name});
    else
        for (const CutLibraryEntry* entry : entries)
            rows.append({QIcon(), entry->displayTitle()});
    const int row = askImportRow(this, source == ImportSource::Library, rows);
    if (row < 0)
        return;
    CutSetting& target = line ? *lineSetting : *fillSetting;
    const CutSetting& chosen = source == ImportSource::Layers ? *layers[row] : entries[row]->settings;
    target.Assign(chosen);
    (line ? ui->pbEditLineMat : ui->pbEditFillMat)->setIcon(source == ImportSource::Layers ? layerIcon(chosen) : QIcon());
    showLayerValues(line);
}

void MultiCameraAlignmentWizard::editTargetLayer(bool line)
{
    CutSetting& target = line ? *lineSetting : *fillSetting;
    const CutSetting kept(target);
    CutSetting working(target);
    Protocol* laser = driver();
    const std::unique_ptr<CutSettingEditorBase> editor = makeCutSettingEditor(
        laser, {context.machine().controlUnits(), context.preferences(), nullptr, device()}, this);
    editor->hideOutputAndDefaults = true;
    editor->loadCutSetting(&working, laser);
    if (editor->exec() == QDialog::Accepted)
        target.Assign(editor->editedSetting());
    if (!suitsTarget(target, line)) {
        showWarningMessage(tr("Invalid Cut Type"),
                           line ? tr("Camera alignment patterns require a line layer (Cut). Please change the cut type "
                                     "back to Cut. Reverting to previous settings.")
                                : tr("Camera alignment patterns require a fill layer (Scan, Image, or Offset Fill). "
                                     "Please change the cut type back to a fill type. Reverting to previous settings."),
                           false, false, this);
        target.Assign(kept);
    }
    showLayerValues(line);
}

void MultiCameraAlignmentWizard::on_pbImportLayer_clicked() { importTargetSetting(false); }
void MultiCameraAlignmentWizard::on_pbImportLineLayer_clicked() { importTargetSetting(true); }
void MultiCameraAlignmentWizard::on_pbEditFillMat_clicked() { editTargetLayer(false); }
void MultiCameraAlignmentWizard::on_pbEditLineMat_clicked() { editTargetLayer(true); }

void MultiCameraAlignmentWizard::on_sbFillPower_valueChanged(double value)
{
    fillSetting->Params().minPower = fillSetting->Params().maxPower = float(value);
}

void MultiCameraAlignmentWizard::on_sbLinePower_valueChanged(double value)
{
    lineSetting->Params().minPower = lineSetting->Params().maxPower = float(value);
}

void MultiCameraAlignmentWizard::on_sbFillQPulseWidth_valueChanged(double value)
{
    fillSetting->Params().QPulseWidth = float(value);
}

void MultiCameraAlignmentWizard::on_sbLineQPulseWidth_valueChanged(double value)
{
    lineSetting->Params().QPulseWidth = float(value);
}

void MultiCameraAlignmentWizard::on_sbFillSpeed_valueChanged(double value)
{
    fillSetting->Params().speed = float(value) / context.machine().controlUnits().speedFactor;
}

void MultiCameraAlignmentWizard::on_sbLineSpeed_valueChanged(double value)
{
    lineSetting->Params().speed = float(value) / context.machine().controlUnits().speedFactor;
}

std::unique_ptr<AlignmentTargetSet> MultiCameraAlignmentWizard::buildTargetSet()
{
    if (!procedure)
        return nullptr;
    if (!procedure->layoutPattern())
        return nullptr;
    applyTagOptions();
    std::unique_ptr<AlignmentTargetSet> targets = procedure->makeTargetRequest(fillSetting.get(), lineSetting.get());
    procedure->addTargetShapes(*targets, 0);
    return targets;
}

void MultiCameraAlignmentWizard::runTargetJob(JobType type)
{
    const std::unique_ptr<AlignmentTargetSet> targets = buildTargetSet();
    if (!targets || !road.road || targets->shapes.isEmpty())
        return;
    runAlignmentJob(*road.road, {targets->shapes, targets->bounds, this}, type);
}

void MultiCameraAlignmentWizard::on_pbStart_clicked() { runTargetJob(JobType::Run); }
void MultiCameraAlignmentWizard::on_pbSend_clicked() { runTargetJob(JobType::Send); }
void MultiCameraAlignmentWizard::on_pbSave_clicked() { runTargetJob(JobType::Save); }
void MultiCameraAlignmentWizard::on_pbPreview_clicked() { runTargetJob(JobType::Preview); }

void MultiCameraAlignmentWizard::on_pbFrame_clicked()
{
    const std::unique_ptr<AlignmentTargetSet> targets = buildTargetSet();
    if (!targets || !road.frame || targets->shapes.isEmpty())
        return;
    road.frame->prepareFrameJob(targets->bounds, targets->bounds, QApplication::keyboardModifiers());
}

void MultiCameraAlignmentWizard::on_pbZonePrint_clicked()
{
    storePatternGeometry();
    if (const std::unique_ptr<AlignmentTargetSet> targets = buildTargetSet())
        targets->print();
}

void MultiCameraAlignmentWizard::on_pbStop_clicked()
{
    if (Protocol* laser = driver())
        laser->Stop();
}

void MultiCameraAlignmentWizard::on_pbPause_clicked()
{
    togglePauseFollowingReport(ui->pbPause, [this] { return driver(); });
}

void MultiCameraAlignmentWizard::on_cbEnableText_stateChanged(int)
{
}
