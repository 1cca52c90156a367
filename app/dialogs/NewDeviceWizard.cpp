#include "dialogs/NewDeviceWizard.h"
#include "ui_NewDeviceWizard.h"

#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "prefs/Preferences.h"
#include "base/NetworkAddress.h"
#include "dialogs/DeviceAreaSummary.h"
#include "dialogs/DeviceConnectionName.h"
#include "dialogs/GalvoConfigImportPage.h"
#include "dialogs/GalvoConfigImporters.h"
#include "widgets/DigitsToInt.h"
#include "icons/IconBadge.h"
#include "laser/framework/ProtocolDescriptor.h"
#include "laser/gcode/CustomGCodeDialects.h"
#include "laser/gcode/CustomGCodeProfiles.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "AppStartupRecord.h"
#include "laser/transport/Connection.h"
#include "laser/transport/ConnectionKindNames.h"
#include "laser/transport/ConnectionType.h"
#include "widgets/UnitSpinBoxes.h"
#include "base/JsonValueHelpers.h"

#include <QAbstractButton>
#include <QLabel>
#include <QShowEvent>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
const QString kCustomGCode = QStringLiteral("Custom GCode");

// The dialect picked in the flavour box; base while the box selects none.
GCodeDialect chosenDialect(const QComboBox& flavours)
{
    return gcodeDialectFromNumber(flavours.currentData().toInt()).value_or(GCodeDialect::Base);
}

const QString kNoMachine = QStringLiteral("No Machine");
const QString kLabsBadge = QStringLiteral(":/res/icons/labs_outlined_128.png");
const QString kWindowIcon = QStringLiteral(":/res/icons/corvane-square-256.png");

constexpr int kUnitsMetric = 1;   // mm, mm per minute
constexpr int kUnitsImperial = 3; // inches, inches per minute
constexpr int kDefaultNetworkPort = 23;
constexpr int kIconSide = 32;
constexpr int kMinWidth = 640;
constexpr int kMinHeight = 480;

// The work area of a preset, kept whole in the item's data.
constexpr int kPresetSizeRole = Qt::UserRole + 1;

bool isMetricMode(int mode)
{
    return mode == 0 || mode == 1;
}

QPixmap iconPixmap(const QString& path)
{
    QPixmap pixmap;
    if (!path.isEmpty())
        pixmap.load(path);
    return pixmap;
}

// The icon at 32 x 32; no icon empties the label (and its placeholder text).
void showIcon(QLabel* label, const QPixmap& pixmap)
{
    if (pixmap.isNull())
        label->clear();
    else
        label->setPixmap(pixmap.scaled(kIconSide, kIconSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// A box's length in mm. While the box still shows the stored length (rounded
// to its decimals) the stored one is kept: paging through a device shown in
// inches must not round its work area (600 mm shown as 23.62 in is 599.95 mm).
float storedLength(const QDoubleSpinBox* box, float stored, float factor)
{
    const double scale = std::pow(10.0, box->decimals());
    const double shown = std::round(double(stored) * factor * scale) / scale;
    if (qFuzzyCompare(box->value() + 1.0, shown + 1.0))
        return stored;
    return float(box->value()) / factor;
}

void setBool(QJsonObject& settings, const char* key, bool value)
{
    settings.insert(QString::fromLatin1(key), value);
}
} // namespace

NewDeviceWizard::NewDeviceWizard(QWidget* parent)
    : QWizard(parent), ui(new Ui::NewDeviceWizard), catalogue(connectionKindNames())
{
    ui->setupUi(this);
    importPage = new GalvoConfigImportPage(*ui, definition, this, [this](bool enabled) { setNextEnabled(enabled); });
    setWindowIcon(QIcon(kWindowIcon));
    ui->tbAddress->validator = isValidNetworkAddress;
    ui->addressStatWidget->setStatus(tr("Invalid IP Address/Hostname"), StatusWidget::Warning);
    ui->addressStatWidget->hide();
    setGalvoImporters(nullptr);
    setNextEnabled(false);
}

NewDeviceWizard::~NewDeviceWizard()
{
    delete ui;
}

void NewDeviceWizard::setProgram(const ProjectSession& project, const MachineSession& session, Preferences* record)
{
    units.setMode(project.designUnits().mode);
    machine = &session;
    prefs = record;
    importPage->setPreferences(record);
}

// The connected GRBL-family controller's homing cycle as its listing
// reported it ($22); nothing when none is connected or none was read.
std::optional<bool> NewDeviceWizard::connectedFirmwareHoming() const
{
    auto* gcode = qobject_cast<Protocol_GCode_Base*>(machine ? machine->driver() : nullptr);
    if (!gcode || !gcode->IsConnected() || !gcode->IsGrblDialect() || !gcode->streamThread())
        return std::nullopt;
    return gcode->streamThread()->grblHomingCycle();
}

// --- Openers ---

void NewDeviceWizard::loadDevice(UserDevice device)
{
    editing = true;
    applyKindDefaultOrigin = false;
    catalogue.entryFromDevice(&device, definition);
    catalogue.findPathByName(definition);
    originalTemplatePath = definition.path;
    const QJsonValue mode = definition.settings.value(QStringLiteral("Units"));
    units.setMode(mode.isDouble() ? int(mode.toDouble()) : 0);
    enteredName = device.DisplayName;
}

void NewDeviceWizard::setStartPage(int id)
{
    if (page(id))
        setStartId(id);
}

UserDevice NewDeviceWizard::buildDevice() const
{
    UserDevice out;
    catalogue.deviceFromEntry(definition, &out, true);
    return out;
}

void NewDeviceWizard::setGalvoImporters(std::shared_ptr<GalvoConfigImporters> importers)
{
    importPage->setImporters(std::move(importers));
}

// --- Wizard operations ---

void NewDeviceWizard::showEvent(QShowEvent* event)
{
    const QSize hint = sizeHint();
    resize(std::max(hint.width(), kMinWidth), std::max(hint.height(), kMinHeight));
    // The dialog's own handler places the window over its parent.
    QWizard::showEvent(event);
    if (currentId() != PageChooseDevice)
        return;
    const QList<QListWidgetItem*> selected = ui->lwDevices->selectedItems();
    if (!selected.isEmpty()) {
        selected.first()->setSelected(true);
        ui->lwDevices->scrollToItem(selected.first(), QAbstractItemView::PositionAtCenter);
    }
    setNextEnabled(!selected.isEmpty());
}

bool NewDeviceWizard::validateCurrentPage()
{
    switch (currentId()) {
    case PageChooseDevice: {
        const QList<QListWidgetItem*> selected = ui->lwDevices->selectedItems();
        return selected.size() == 1 && chooseDeviceKind(selected.first()->data(Qt::UserRole).toString());
    }
    case PageChooseSubDevice: {
        const QList<QListWidgetItem*> selected = ui->lwSubDevices->selectedItems();
        return !selected.isEmpty() && chooseDeviceKind(selected.first()->data(Qt::UserRole).toString());
    }
    case PageNetworkAddress:
        // Next by its shortcut leaves the focus in the box, so editing never
        // finishes there: take the address as it stands.
        if (isNetworkKind(definition.connectionKind) && isValidNetworkAddress(ui->tbAddress->text()))
            definition.info = ui->tbAddress->text();
        return true;
    case PageDeviceName: {
        definition.width = storedLength(ui->sbSizeX, definition.width, units.distanceFactor);
        definition.height = storedLength(ui->sbSizeY, definition.height, units.distanceFactor);
        definition.displayName = ui->leDevName->text();
        enteredName = definition.displayName;
        const int mode = ui->rbImperial->isChecked() ? kUnitsImperial : kUnitsMetric;
        definition.settings.insert(QStringLiteral("Units"), mode);
        units.setMode(mode);
        return true;
    }
    case PageFlavor:
        commitFlavorPage();
        return true;
    default:
        return true;
    }
}

int NewDeviceWizard::nextId() const
{
    const int id = currentId();
    switch (id) {
    case PageChooseDevice: {
        const QList<QListWidgetItem*> selected = ui->lwDevices->selectedItems();
        if (selected.isEmpty())
            return id + 1;
        const ProtocolDescriptor* kind = catalogue.descriptorForPath(selected.first()->data(Qt::UserRole).toString());
        if (!kind || kind->connectionKinds.size() != 1)
            return PageChooseComm;
        if (findConnectionType(definition.connectionKind) && isNetworkKind(definition.connectionKind))
            return PageNetworkAddress;
        if (isGalvoKind() && !skipConfigImport)
            return PageConfigImport;
        return PageDeviceName;
    }
    case PageChooseComm:
        if (isGalvoKind() && !skipConfigImport)
            return PageConfigImport;
        if (!findConnectionType(definition.connectionKind) || isNetworkKind(definition.connectionKind))
            return PageNetworkAddress;
        return PageDeviceName;
    case PageNetworkAddress:
        return isGalvoKind() && !skipConfigImport ? PageConfigImport : PageDeviceName;
    case PageDeviceName:
        // Galvo markers have a fixed origin and no G-code dialect.
        return isGalvoKind() ? PageSummary : PageOrigin;
    case PageOrigin:
        return isCustomGCodeKind() ? PageFlavor : PageSummary;
    case PageSummary:
        return -1;
    default:
        return id + 1;
    }
}

bool NewDeviceWizard::chooseDeviceKind(const QString& name)
{
    const ProtocolDescriptor* kind = catalogue.descriptorForPath(name);
    if (kind && kind->connectionKinds.size() == 1)
        definition.connectionKind = kind->connectionKinds.first();
    // Kinds with one transport skip the connection page, which otherwise
    // applies the origin: a fixed corner must not stay front left.
    applyDefaultOrigin(kind);
    definition.name = name;
    definition.path = name;
    definition.splitPath();
    return true;
}

// --- Page entry actions ---

void NewDeviceWizard::on_NewDeviceWizard_currentIdChanged(int id)
{
    switch (id) {
    case PageChooseDevice: fillDeviceList(); break;
    case PageChooseComm: enterCommPage(); break;
    case PageNetworkAddress: enterAddressPage(); break;
    case PageConfigImport: importPage->enter(); break;
    case PageDeviceName: enterNamePage(); break;
    case PageOrigin: enterOriginPage(); break;
    case PageFlavor: enterFlavorPage(); break;
    case PageSummary: enterSummaryPage(); break;
    default: break;
    }
}

void NewDeviceWizard::fillDeviceList()
{
    listGuard = true;
    ui->lwDevices->clear();
    ui->lwDevices->setDragDropMode(QAbstractItemView::NoDragDrop);
    listGuard = false;
    if (const ConnectionType* type = findConnectionType(definition.connectionKind))
        connectionName = type->kind == int(ConnectionKind::None) ? QString() : type->translatedDisplayName();

    QListWidgetItem* noMachine = nullptr;
    QListWidgetItem* custom = nullptr;
    for (const ProtocolDescriptor* kind = firstProtocolDescriptor(); kind; kind = kind->nextDescriptor()) {
        auto* item = new QListWidgetItem(kind->name == QLatin1String("SnapMaker") ? tr("SnapMaker (Marlin)") : kind->name);
        item->setData(Qt::UserRole, kind->name);
        if (const QString tip = kind->translatedDescription(); !kind->description.isEmpty())
            item->setToolTip(tip);
        if (const QPixmap logo = iconPixmap(kind->logo); !logo.isNull())
            item->setIcon(QIcon(logo));
        if (kind->isExperimental()) {
            QIcon icon = item->icon();
            overlayIconBadge(icon, kLabsBadge);
            item->setIcon(icon);
            item->setText(item->text() + tr(" (Labs)"));
        }
        if (kind->name == GalvoConfigImportPage::jczFiber)
            item->setText(tr("EZCad 2 (JCZFiber)"));
        if (kind->name == kNoMachine)
            noMachine = item;
        else if (kind->name == kCustomGCode)
            custom = item;
        else
            ui->lwDevices->addItem(item);
    }
    ui->lwDevices->sortItems(Qt::AscendingOrder);
    if (custom)
        ui->lwDevices->insertItem(0, custom);
    if (noMachine)
        ui->lwDevices->insertItem(0, noMachine);

    // The entry's vendor when it names a listed kind, else its kind: a loaded
    // record's profile path may name no kind at all.
    QListWidgetItem* chosen = nullptr;
    for (const QString& key : {definition.vendor, definition.name}) {
        for (int row = 0; !chosen && !key.isEmpty() && row < ui->lwDevices->count(); ++row) {
            if (ui->lwDevices->item(row)->data(Qt::UserRole).toString() == key)
                chosen = ui->lwDevices->item(row);
        }
    }
    if (chosen) {
        chosen->setSelected(true);
        ui->lwDevices->scrollToItem(chosen, QAbstractItemView::PositionAtCenter);
    }
    setNextEnabled(ui->lwDevices->selectedItems().size() == 1);
}

void NewDeviceWizard::enterCommPage()
{
    listGuard = true;
    ui->lw_Comms->clear();
    ui->lw_Comms->setDragDropMode(QAbstractItemView::NoDragDrop);
    listGuard = false;
    const ProtocolDescriptor* kind = catalogue.descriptorForPath(definition.path);
    applyDefaultOrigin(kind);
    const QList<QListWidgetItem*> selected = ui->lwDevices->selectedItems();
    const QString shownKind = selected.isEmpty() ? definition.name : selected.first()->data(Qt::UserRole).toString();
    ui->lblDeviceName->setText(tr("%1 device").arg(shownKind));
    ui->lblDeviceName_2->setText(tr("%1 device").arg(shownKind));
    const QPixmap icon = deviceIcon();
    for (QLabel* label : {ui->lblIcon, ui->lblIcon_2, ui->lblIcon_3})
        showIcon(label, icon);
    if (!kind) {
        setNextEnabled(false);
        return;
    }
    QListWidgetItem* chosen = nullptr;
    for (int connectionKind : kind->connectionKinds) {
        const ConnectionType* type = findConnectionType(connectionKind);
        if (!type)
            continue;
        auto* item = new QListWidgetItem(type->translatedDisplayName(), ui->lw_Comms);
        item->setData(Qt::UserRole, type->kind);
        if (const QPixmap icon = iconPixmap(type->iconPath()); !icon.isNull())
            item->setIcon(QIcon(icon));
        if (!chosen && (connectionName.isEmpty() || item->text() == connectionName))
            chosen = item;
    }
    if (chosen)
        chosen->setSelected(true);
    setNextEnabled(ui->lw_Comms->selectedItems().size() == 1);
}

void NewDeviceWizard::applyDefaultOrigin(const ProtocolDescriptor* kind)
{
    if (kind && kind->originFixed && applyKindDefaultOrigin) {
        definition.mirrorX = kind->defaultMirrorX;
        definition.mirrorY = kind->defaultMirrorY;
    }
}

void NewDeviceWizard::enterAddressPage()
{
    showIcon(ui->lblIcon_2, deviceIcon());
    ui->lblDeviceName_2->setText(deviceTitle());
    if (!isNetworkKind(definition.connectionKind))
        return;
    ui->tbAddress->setTextChecked(definition.info);
    if (ui->tbAddress->text().isEmpty()) {
        setNextEnabled(false);
        ui->addressStatWidget->hide();
    }
}

void NewDeviceWizard::enterNamePage()
{
    const ProtocolDescriptor* kind = catalogue.descriptorForPath(definition.path);
    if (!kind)
        return;
    if (!editing)
        definition.displayName = definition.path;
    if (!enteredName.isEmpty())
        definition.displayName = enteredName;
    ui->leDevName->setText(definition.displayName);

    unitGuard = true;
    ui->rbMetric->setChecked(units.mode < 2);
    ui->rbImperial->setChecked(units.mode >= 2);
    unitGuard = false;

    //: %1 will be millimeters or inches
    ui->lblSizeDesc->setText((kind->isGalvo ? tr("(The width and height, in %1, of the marking field of your lens)")
                                            : tr("(The lengths, in %1, of the X and Y axis of your laser)"))
                                 .arg(units.unitName));
    ui->pg_NumericArea->setEnabled(!kind->sizeFixed);
    if (kind->modelPresets.isEmpty()) {
        ui->stackedWidget->setCurrentWidget(ui->pg_NumericArea);
        if (kind->defaultWidth != 0.0f && definition.width == 0.0f)
            definition.width = kind->defaultWidth;
        if (kind->defaultHeight != 0.0f && definition.height == 0.0f)
            definition.height = kind->defaultHeight;
        ui->lblXUnit->setText(units.unitAbbrev);
        ui->lblYUnit->setText(units.unitAbbrev);
        float width = definition.width;
        float height = definition.height;
        if (kind->defaultWidth != 0.0f && kind->defaultHeight != 0.0f && kind->sizeFixed) {
            width = kind->defaultWidth;
            height = kind->defaultHeight;
            ui->pg_NumericArea->setEnabled(false);
        }
        for (auto [box, value] : {std::pair{ui->sbSizeX, width}, std::pair{ui->sbSizeY, height}}) {
            setupDistanceSpinBox(units, box, 0.0, 15000.0, 10.0, 0);
            const QSignalBlocker blocker(box);
            box->setValue(double(value) * units.distanceFactor);
        }
    } else {
        ui->stackedWidget->setCurrentWidget(ui->pg_SelectArea);
        ui->lwSizes->clear();
        for (const ProtocolModelPreset& preset : kind->modelPresets) {
            const QString text =
                isMetricMode(units.mode)
                    ? QString::asprintf("%s : %d x %d mm", qUtf8Printable(preset.model), int(preset.width),
                                        int(preset.height))
                    : QString::asprintf("%s : %1.2f x %1.2f in", qUtf8Printable(preset.model),
                                        double(preset.width * units.distanceFactor),
                                        double(preset.height * units.distanceFactor));
            auto* item = new QListWidgetItem(text, ui->lwSizes);
            item->setData(kPresetSizeRole, QSizeF(preset.width, preset.height));
        }
    }
    setNextEnabled(nameAndSizeComplete());
}

void NewDeviceWizard::enterOriginPage()
{
    const ProtocolDescriptor* kind = catalogue.descriptorForPath(definition.path);
    if (!kind)
        return;
    // Set both ways: Back may lead to another kind.
    const bool cornerChoice = !(kind->originFixed && !kind->originEditable);
    for (QRadioButton* corner : {ui->pbRL, ui->pbRR, ui->pbFL, ui->pbFR})
        corner->setEnabled(cornerChoice);
    ui->cbAutoHome->setVisible(kind->autoHomeChoice);
    listGuard = true;
    if (definition.mirrorX)
        (definition.mirrorY ? ui->pbRR : ui->pbFR)->setChecked(true);
    else
        (definition.mirrorY ? ui->pbRL : ui->pbFL)->setChecked(true);
    if (!kind->autoHomeChoice) {
        ui->cbAutoHome->setChecked(kind->defaultAutoHome);
        definition.homeOnStartup = kind->defaultAutoHome;
    } else if (!editing && !autoHomeProposed) {
        // Homing on connect on a machine without a homing cycle only earns
        // a refusal: the choice starts as the connected firmware reports it.
        definition.homeOnStartup = connectedFirmwareHoming().value_or(false);
        autoHomeProposed = true;
    }
    ui->cbAutoHome->setChecked(definition.homeOnStartup);
    listGuard = false;
    setNextEnabled(true);
}

void NewDeviceWizard::enterFlavorPage()
{
    if (!isCustomGCodeKind())
        return;
    const bool isNetwork = findConnectionType(definition.connectionKind) && isNetworkKind(definition.connectionKind);
    const QJsonObject& settings = definition.settings;
    const QJsonValue flavorName = settings.value(QStringLiteral("GCodeFlavor"));
    const GCodeDialect flavor = gcodeFlavorFromName(flavorName.isString() ? flavorName.toString() : QStringLiteral("grbl"));
    const CustomGCodeProfiles profiles;
    const CustomGCodeCommProfile profile = profiles.profileFor(flavor);

    {
        const QSignalBlocker blocker(ui->cmbFlavor);
        if (ui->cmbFlavor->count() == 0) {
            for (const GCodeDialect dialect : allGCodeDialects()) {
                if (dialect >= firstOfferedDialect && dialect <= lastOfferedDialect)
                    ui->cmbFlavor->addItem(customGCodeDialectName(dialect), gcodeDialectNumber(dialect));
            }
        }
        // A dialect the box does not offer (base, or one past "generic") selects nothing.
        ui->cmbFlavor->setCurrentIndex(ui->cmbFlavor->findData(gcodeDialectNumber(flavor)));
    }
    if (ui->cmbDwellUnits->count() == 0)
        ui->cmbDwellUnits->addItems({tr("seconds"), tr("milliseconds")});

    const auto numberOr = [&settings](const char* key, int fallback) {
        const QJsonValue value = settings.value(QString::fromLatin1(key));
        return value.isDouble() ? value.toInt() : fallback;
    };
    ui->cmbDwellUnits->setCurrentIndex(readJsonOr(settings, "DwellIsMilliseconds"_L1, profile.DwellIsMilliseconds) ? 1 : 0);
    ui->sbSValueMax->setValue(numberOr("S_Scale", profile.S_Scale));
    ui->cbVarLaserPower->setChecked(readJsonOr(settings, "VariableLaserPower"_L1, customGCodeDialectVariablePower(flavor)));
    ui->cbToolStateAuto->setChecked(readJsonOr(settings, "ToolStateIsAutomatic"_L1, true));
    ui->cbHardwareFlow->setChecked(readJsonOr(settings, "UseHardwareFlow"_L1, profile.UseHardwareFlow));
    ui->cbEnableDTR->setChecked(readJsonOr(settings, "EnableDTR"_L1, profile.EnableDTR));
    ui->cbEnableDTR->setEnabled(!isNetwork);
    ui->cbTextBased->setChecked(readJsonOr(settings, "IsTextBased"_L1, profile.IsTextBased));
    const int baudRate = numberOr("BaudRate", profile.BaudRate);
    for (int row = 0; row < ui->cbBaudRate->count(); ++row) {
        if (digitsToInt(ui->cbBaudRate->itemText(row)) == baudRate) {
            ui->cbBaudRate->setCurrentIndex(row);
            break;
        }
    }
    ui->cbBaudRate->setEnabled(!isNetwork);
    ui->cbTransferMode->setCurrentIndex(numberOr("TransferMode", profile.TransferMode) != 0 ? 1 : 0);
    ui->sbTargetBuffer->setValue(numberOr("TargetBufferSize", profile.TargetBufferSize));
    ui->sbNetworkPort->setValue(numberOr("NetworkPort", kDefaultNetworkPort));
    ui->sbNetworkPort->setEnabled(isNetwork);
    ui->grpComms->setChecked(readJsonOr(settings, "AllowComms"_L1, profile.AllowComms));
}

void NewDeviceWizard::commitFlavorPage()
{
    if (!isCustomGCodeKind())
        return;
    QJsonObject& settings = definition.settings;
    settings.insert(QStringLiteral("GCodeFlavor"), customGCodeDialectId(chosenDialect(*ui->cmbFlavor)));
    setBool(settings, "DwellIsMilliseconds", ui->cmbDwellUnits->currentIndex() == 1);
    settings.insert(QStringLiteral("S_Scale"), ui->sbSValueMax->value());
    setBool(settings, "VariableLaserPower", ui->cbVarLaserPower->isChecked());
    setBool(settings, "ToolStateIsAutomatic", ui->cbToolStateAuto->isChecked());
    setBool(settings, "UseHardwareFlow", ui->cbHardwareFlow->isChecked());
    setBool(settings, "EnableDTR", ui->cbEnableDTR->isChecked());
    setBool(settings, "IsTextBased", ui->cbTextBased->isChecked());
    settings.insert(QStringLiteral("BaudRate"), digitsToInt(ui->cbBaudRate->currentText()));
    settings.insert(QStringLiteral("TransferMode"), ui->cbTransferMode->currentIndex());
    settings.insert(QStringLiteral("TargetBufferSize"), ui->sbTargetBuffer->value());
    settings.insert(QStringLiteral("NetworkPort"), ui->sbNetworkPort->value());
    setBool(settings, "AllowComms", ui->grpComms->isChecked());
}

void NewDeviceWizard::enterSummaryPage()
{
    showIcon(ui->lblIcon_3, deviceIcon());
    ui->lblDeviceName_3->setText(deviceTitle());
    ui->lblConnIcon_3->clear();
    ui->lblConnName_3->clear();
    const DeviceConnectionName connection = deviceConnectionName(isGalvoKind(), definition.connectionKind);
    ui->lblConnName_3->setText(connection.text);
    if (!connection.iconPath.isEmpty())
        showIcon(ui->lblConnIcon_3, iconPixmap(connection.iconPath));
    ui->lblGivenName->setText(definition.displayName);
    const QByteArray unit = units.unitAbbrev.toUtf8();
    const QString size = QString::asprintf("%1.0f%s x %1.0f%s", double(definition.width * units.distanceFactor),
                                           unit.constData(), double(definition.height * units.distanceFactor),
                                           unit.constData());
    ui->lblSummary->setText(deviceAreaSummary(size, isGalvoKind(), definition.mirrorX, definition.mirrorY));
    ui->lblSummary2->setText(definition.info);
}

// --- Slots ---

void NewDeviceWizard::on_lwDevices_itemSelectionChanged()
{
    if (listGuard)
        return;
    const QList<QListWidgetItem*> selected = ui->lwDevices->selectedItems();
    if (selected.size() == 1) {
        definition.path = selected.first()->data(Qt::UserRole).toString();
        ui->lblTip->setText(selected.first()->toolTip());
    } else {
        definition.path.clear();
        ui->lblTip->clear();
    }
    setNextEnabled(selected.size() == 1);
}

void NewDeviceWizard::on_lwDevices_doubleClicked(const QModelIndex&)
{
    next();
}

void NewDeviceWizard::on_lwSubDevices_itemSelectionChanged()
{
    if (listGuard)
        return;
    const QList<QListWidgetItem*> selected = ui->lwSubDevices->selectedItems();
    definition.path = selected.size() == 1 ? selected.first()->data(Qt::UserRole).toString() : QString();
    setNextEnabled(selected.size() == 1);
}

void NewDeviceWizard::on_lwSubDevices_doubleClicked(const QModelIndex&)
{
    next();
}

void NewDeviceWizard::on_lw_Comms_itemSelectionChanged()
{
    if (listGuard)
        return;
    const QList<QListWidgetItem*> selected = ui->lw_Comms->selectedItems();
    if (selected.size() == 1) {
        definition.connectionKind = selected.first()->data(Qt::UserRole).toInt();
        const ConnectionType* type = findConnectionType(definition.connectionKind);
        connectionName = type ? type->translatedDisplayName() : QString();
    } else {
        connectionName.clear();
    }
    setNextEnabled(selected.size() == 1);
}

void NewDeviceWizard::on_lw_Comms_doubleClicked(const QModelIndex&)
{
    next();
}

void NewDeviceWizard::on_tbAddress_lineEditChanged(bool valid, QVLineEdit::Event reason)
{
    ui->addressStatWidget->setVisible(!valid);
    setNextEnabled(valid);
    if (valid && reason == QVLineEdit::EditingFinished)
        definition.info = ui->tbAddress->text();
}

void NewDeviceWizard::on_leDevName_textChanged(const QString&)
{
    setNextEnabled(nameAndSizeComplete());
}

void NewDeviceWizard::on_sbSizeX_valueChanged(double)
{
    setNextEnabled(nameAndSizeComplete());
}

void NewDeviceWizard::on_sbSizeY_valueChanged(double)
{
    setNextEnabled(nameAndSizeComplete());
}

void NewDeviceWizard::setOrigin(bool mirrorX, bool mirrorY)
{
    if (listGuard)
        return;
    definition.mirrorX = mirrorX;
    definition.mirrorY = mirrorY;
}

void NewDeviceWizard::on_pbRL_clicked(bool)
{
    setOrigin(false, true);
}

void NewDeviceWizard::on_pbRR_clicked(bool)
{
    setOrigin(true, true);
}

void NewDeviceWizard::on_pbFL_clicked(bool)
{
    setOrigin(false, false);
}

void NewDeviceWizard::on_pbFR_clicked(bool)
{
    setOrigin(true, false);
}

void NewDeviceWizard::on_NewDeviceWizard_accepted()
{
    QJsonObject& settings = definition.settings;
    if (!settings.contains(QStringLiteral("ControlUnits"))) {
        const QJsonValue stored = settings.value(QStringLiteral("Units"));
        int mode = stored.isDouble() ? stored.toInt() : kUnitsMetric;
        const ProtocolDescriptor* kind = catalogue.descriptorForPath(definition.path);
        // Metric DSP and galvo machines take speeds per second, G-code ones per minute.
        if (kind && isMetricMode(mode))
            mode = (kind->isDSP || kind->isGalvo) ? 0 : kUnitsMetric;
        settings.insert(QStringLiteral("ControlUnits"), mode);
    }
    if (definition.path != originalTemplatePath)
        definition.guid = prefs ? prefs->makeUniqueId() : Preferences().makeUniqueId();
}

void NewDeviceWizard::on_cbAutoHome_clicked(bool checked)
{
    if (!listGuard)
        definition.homeOnStartup = checked;
}

void NewDeviceWizard::on_lwSizes_itemSelectionChanged()
{
    const QList<QListWidgetItem*> selected = ui->lwSizes->selectedItems();
    if (!selected.isEmpty()) {
        const QSizeF size = selected.first()->data(kPresetSizeRole).toSizeF();
        ui->sbSizeX->setValue(size.width() * units.distanceFactor);
        ui->sbSizeY->setValue(size.height() * units.distanceFactor);
    }
    setNextEnabled(nameAndSizeComplete());
}

void NewDeviceWizard::on_cmbFlavor_currentIndexChanged(int)
{
    definition.settings.insert(QStringLiteral("GCodeFlavor"), customGCodeDialectId(chosenDialect(*ui->cmbFlavor)));
    enterFlavorPage();
}

void NewDeviceWizard::on_pbResetFlavorValues_clicked()
{
    for (const char* key : {"GCodeFlavor", "DwellIsMilliseconds", "S_Scale", "VariableLaserPower",
                            "ToolStateIsAutomatic", "UseHardwareFlow", "EnableDTR", "IsTextBased", "BaudRate",
                            "TransferMode", "TargetBufferSize", "NetworkPort", "AllowComms"})
        definition.settings.remove(QString::fromLatin1(key));
    on_cmbFlavor_currentIndexChanged(ui->cmbFlavor->currentIndex());
}

void NewDeviceWizard::unitsClicked()
{
    if (unitGuard)
        return;
    validateCurrentPage();
    enterNamePage();
}

void NewDeviceWizard::on_rbMetric_clicked()
{
    unitsClicked();
}

void NewDeviceWizard::on_rbImperial_clicked()
{
    unitsClicked();
}

// --- Helpers ---

const ProtocolDescriptor* NewDeviceWizard::currentKind() const
{
    return catalogue.descriptorForPath(definition.name);
}

bool NewDeviceWizard::isGalvoKind() const
{
    return GalvoConfigImportPage::isGalvoKind(definition.name);
}

bool NewDeviceWizard::isCustomGCodeKind() const
{
    const ProtocolDescriptor* kind = currentKind();
    return kind && kind->name == kCustomGCode;
}

bool NewDeviceWizard::isNetworkKind(int kind) const
{
    const std::optional<ConnectionKind> known = connectionKindFromNumber(kind);
    return known && isNetworkConnectionKind(*known);
}

bool NewDeviceWizard::nameAndSizeComplete() const
{
    if (ui->leDevName->text().isEmpty())
        return false;
    return (ui->sbSizeX->value() > 0.0 && ui->sbSizeY->value() > 0.0) || !ui->lwSizes->selectedItems().isEmpty();
}

void NewDeviceWizard::setNextEnabled(bool enabled)
{
    if (QAbstractButton* nextButton = button(QWizard::NextButton))
        nextButton->setEnabled(enabled);
}

QString NewDeviceWizard::deviceTitle() const
{
    return definition.path;
}

QPixmap NewDeviceWizard::deviceIcon() const
{
    const ProtocolDescriptor* kind = catalogue.descriptorForPath(definition.path);
    return kind ? iconPixmap(kind->logo) : QPixmap();
}
