#include "machinesettings/MachineSettings.h"

#include "prefs/Preferences.h"
#include "machinesettings/CalibrateAxis.h"
#include "messages/MessageBoxes.h"
#include "propertybrowser/PropertyTree.h"

#include "AppStartupRecord.h"
#include "laser/framework/Protocol.h"
#include "laser/transport/Connection.h"

#include "device/UserDevice.h"

#include <QApplication>
#include <QDebug>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int vendorGroupId = -2;
constexpr int registerIdLimit = 0xFFFF;
constexpr int registerShift = 16;

bool vendorWarning = true; // cleared for the rest of the run by one Yes

QPushButton* formButton(QWidget* parent, const char* name, const QString& text, const QString& tip)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tip);
    return button;
}

// The position of an enumeration's stored value among its choices: the last
// choice with that value, 0 when none has it.
int choicePosition(const MachineSettingRow& row, const QVariant& value)
{
    int position = 0;
    for (int i = 0; i < row.choices.size(); ++i) {
        if (row.choices.at(i).first == value.toInt())
            position = i;
    }
    return position;
}

} // namespace

bool MachineSettings::vendorWarningPending() { return vendorWarning; }
void MachineSettings::resetVendorWarning() { vendorWarning = true; }

MachineSettings::MachineSettings(Preferences* prefs, QWidget* parent) : QDialog(parent), prefs(prefs)
{
    buildForm();
    connect(widget, &PropertyTree::valueChanged, this, &MachineSettings::valueChanged);
    connect(widget, &PropertyTree::expanded, this, &MachineSettings::expanded);
    pbLoad->setEnabled(true);
    pbSave->setEnabled(false);
    QTimer::singleShot(0, this, &MachineSettings::on_pbRead_clicked);
}

MachineSettings::~MachineSettings() = default;

void MachineSettings::buildForm()
{
    setObjectName(QStringLiteral("MachineSettings"));
    setWindowTitle(tr("Machine Settings"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(485, 605);
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    widget = new PropertyTree(this);
    widget->setObjectName(QStringLiteral("widget"));
    verticalLayout->addWidget(widget, 1);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    verticalLayout->addWidget(lblStatus);
    auto* gridLayout = new QGridLayout;
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    pbSave = formButton(this, "pbSave", tr("Save to File"), tr("Save settings to disk"));
    pbCalibrate = formButton(this, "pbCalibrate", tr("Calibrate Axis"), tr("Adjust axis step lengths automatically"));
    pbRead = formButton(this, "pbRead", tr("Read"), tr("Read settings from the controller"));
    pbLoad = formButton(this, "pbLoad", tr("Load from File"), tr("Load settings from a saved file"));
    pbLoadBackup = formButton(this, "pbLoadBackup", tr("Load from Backup"), QString());
    pbWrite = formButton(this, "pbWrite", tr("Write"), tr("Write settings to the controller"));
    gridLayout->addWidget(pbSave, 0, 1);
    gridLayout->addWidget(pbCalibrate, 0, 2);
    gridLayout->addWidget(pbRead, 0, 3);
    gridLayout->addWidget(pbLoad, 1, 1);
    gridLayout->addWidget(pbLoadBackup, 1, 2);
    gridLayout->addWidget(pbWrite, 1, 3);
    verticalLayout->addLayout(gridLayout);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    verticalLayout->addWidget(buttonBox);
    setTabOrder(pbCalibrate, pbRead);
    setTabOrder(pbRead, pbWrite);
    for (QPushButton* button : {pbSave, pbCalibrate, pbRead, pbLoad, pbLoadBackup, pbWrite})
        button->setAutoDefault(false);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pbRead, &QPushButton::clicked, this, &MachineSettings::on_pbRead_clicked);
    connect(pbWrite, &QPushButton::clicked, this, &MachineSettings::on_pbWrite_clicked);
    connect(pbCalibrate, &QPushButton::clicked, this, &MachineSettings::on_pbCalibrate_clicked);
    connect(pbSave, &QPushButton::clicked, this, &MachineSettings::on_pbSave_clicked);
    connect(pbLoad, &QPushButton::clicked, this, &MachineSettings::on_pbLoad_clicked);
    connect(pbLoadBackup, &QPushButton::clicked, this, &MachineSettings::on_pbLoadBackup_clicked);
}

void MachineSettings::setStatus(const QString& text) { lblStatus->setText(text); }

void MachineSettings::clearSettings()
{
    rows.clear();
    values.clear();
    valuesAsRead.clear();
    changed.clear();
    propertyIds.clear();
    idProperties.clear();
    rowIndex.clear();
    vendorIds.clear();
    widget->clear();
}

void MachineSettings::on_pbRead_clicked()
{
    if (!driver) {
        enableFileButtons(false);
        return;
    }
    // A read that breaks off leaves the tree and its values as they were.
    QMap<int, QVariant> read;
    if (!driver->ReadMachineSettings(read)) {
        setStatus(tr("Communication with controller failed"));
        if (values.isEmpty())
            enableFileButtons(false);
        return;
    }
    clearSettings(); // unwritten edits are dropped
    driver->GetMachineSettingsList(rows);
    values = read;
    enableFileButtons(false);
    if (rows.isEmpty() || values.isEmpty()) {
        setStatus(tr("No controller settings returned"));
        return;
    }
    valuesAsRead = values;
    enableFileButtons(true);
    buildTree();
    setStatus(tr("Controller settings read successfully"));
}

void MachineSettings::enableFileButtons(bool enabled)
{
    pbSave->setEnabled(enabled);
    pbLoad->setEnabled(enabled);
    pbLoadBackup->setEnabled(enabled);
}

void MachineSettings::buildTree()
{
    PropertyItem* group = nullptr;
    PropertyItem* vendorGroup = nullptr;
    bool inVendorGroup = false;
    for (int i = 0; i < rows.size(); ++i) {
        const MachineSettingRow& row = rows.at(i);
        if (row.kind != MachineSettingRow::Header) {
            if (inVendorGroup && values.contains(row.key))
                vendorIds.insert(row.key);
            addValueRow(i, group);
            continue;
        }
        group = widget->createProperty(PropertyItem::Type::Group, row.title);
        if (row.key == vendorGroupId) {
            widget->addProperty(group);
            idProperties.insert(vendorGroupId, group);
            if (vendorWarning)
                widget->setExpanded(group, false);
            vendorGroup = group;
            inVendorGroup = true;
        } else if (row.key < 0 && vendorGroup) {
            widget->addSubProperty(vendorGroup, group);
        } else {
            // A sub-group before any vendor group stands at the top level.
            widget->addProperty(group);
            inVendorGroup = row.key < 0;
        }
    }
}

void MachineSettings::addValueRow(int index, PropertyItem* group)
{
    const MachineSettingRow& row = rows.at(index);
    if (!values.contains(row.key))
        return;
    // The controller's value is shown as it is (setStoredValue): a row's
    // range widens to take a value beyond it rather than cut it before a write.
    const QVariant value = values.value(row.key);
    PropertyItem* property = nullptr;
    switch (row.kind) {
    case MachineSettingRow::OnOff:
        property = widget->createProperty(PropertyItem::Type::Bool, row.title);
        widget->setValue(property, value.toBool());
        break;
    case MachineSettingRow::Whole:
        property = widget->createProperty(PropertyItem::Type::Int, row.title);
        widget->setAttribute(property, QStringLiteral("minimum"), int(row.minimum));
        widget->setAttribute(property, QStringLiteral("maximum"), int(row.maximum));
        widget->setAttribute(property, QStringLiteral("singleStep"), 1);
        widget->setStoredValue(property, std::clamp(value.toDouble(), -2147483648.0, 2147483647.0));
        break;
    case MachineSettingRow::Decimal:
        property = widget->createProperty(PropertyItem::Type::Double, row.title);
        widget->setAttribute(property, QStringLiteral("minimum"), row.minimum);
        widget->setAttribute(property, QStringLiteral("maximum"), row.maximum);
        widget->setAttribute(property, QStringLiteral("decimals"), row.decimals);
        widget->setAttribute(property, QStringLiteral("singleStep"), 1);
        widget->setStoredValue(property, value.toDouble());
        break;
    case MachineSettingRow::Choice: {
        property = widget->createProperty(PropertyItem::Type::Enum, row.title);
        QStringList names;
        for (const auto& choice : row.choices)
            names << choice.second;
        widget->setAttribute(property, QStringLiteral("enumNames"), names);
        widget->setValue(property, choicePosition(row, value));
        break;
    }
    case MachineSettingRow::ReadOnlyText:
        property = widget->createProperty(PropertyItem::Type::String, row.title);
        widget->setAttribute(property, QStringLiteral("readOnly"), true);
        widget->setValue(property, value.toString());
        break;
    default:
        return;
    }
    // Recorded only now, so filling the property never counts as an edit.
    propertyIds.insert(property, row.key);
    idProperties.insert(row.key, property);
    rowIndex.insert(row.key, index);
    if (group)
        widget->addSubProperty(group, property);
    else
        widget->addProperty(property);
}

void MachineSettings::valueChanged(PropertyItem* property, const QVariant& value)
{
    const auto found = propertyIds.constFind(property);
    if (found == propertyIds.constEnd() || !values.contains(*found))
        return;
    const int id = *found;
    const int type = value.typeId();
    if (type != QMetaType::Bool && type != QMetaType::Int && type != QMetaType::Double)
        return;
    const MachineSettingRow& row = rows.at(rowIndex.value(id));
    if (row.kind == MachineSettingRow::Choice) {
        const int position = value.toInt();
        if (position < 0 || position >= row.choices.size())
            return;
        values.insert(id, row.choices.at(position).first);
    } else {
        values.insert(id, value);
    }
    changed.insert(id, true);
    setStatus(tr("Controller settings changed"));
}

bool MachineSettings::askVendorWarning()
{
    const QString text = tr("Editing vendor settings is potentially dangerous to you and your machine.") + QLatin1Char('\n') +
                         tr("Settings stored here can affect both operation and safety of the laser.") + QLatin1Char('\n') +
                         tr("Changes may result in damage to the machine, and/or its safety rating. By choosing to continue, "
                            "you acknowledge that you understand this.") +
                         QStringLiteral("\n\n") + tr("Do you wish to continue?");
    if (!showWarningMessage(tr("Safety warning"), text, true, false, this))
        return false;
    vendorWarning = false;
    return true;
}

void MachineSettings::expanded(PropertyItem* item)
{
    if (!vendorWarning || !idProperties.contains(vendorGroupId) || idProperties.value(vendorGroupId) != item)
        return;
    if (!askVendorWarning())
        widget->setExpanded(item, false);
}

void MachineSettings::on_pbWrite_clicked()
{
    if (driver)
        writeSettings();
}

bool MachineSettings::writeSettings()
{
    if (rows.isEmpty() || values.isEmpty())
        return false; // nothing read: nothing to back up or write
    if (!backupControllerSettings()) {
        setStatus(tr("Controller settings not written: no backup could be taken"));
        return false;
    }
    QMap<int, QVariant> writes;
    for (auto it = changed.constBegin(); it != changed.constEnd(); ++it) {
        if (!it.value())
            continue;
        writes.insert(it.key(), values.value(it.key()));
        if (it.key() > registerIdLimit) {
            const int registerId = it.key() >> registerShift;
            writes.insert(registerId, values.value(registerId));
        }
    }
    if (!driver->WriteMachineSettings(writes)) {
        // A refused value is named, so the user knows which one to change.
        const QString reason = driver->MachineSettingsError();
        setStatus(reason.isEmpty() ? tr("Controller settings failed to write")
                                   : tr("Controller settings failed to write") + QLatin1Char('\n') + reason);
        return false;
    }
    setStatus(tr("Controller settings written successfully, reconnecting"));
    changed.clear();
    valuesAsRead = values;
    reconnect();
    return true;
}

void MachineSettings::reconnect()
{
    if (Connection* transport = driver->transport()) {
        transport->Disconnect();
        transport->Open();
    }
}

QString MachineSettings::deviceGuid() const
{
    const UserDevice* device = appStartupRecord().device;
    return device ? device->GUID : QString();
}

void MachineSettings::on_pbCalibrate_clicked()
{
    if (!driver)
        return;
    bool rotary = false;
    if (driver->GetRotaryEnabled(&rotary) && rotary &&
        !showWarningMessage(tr("Rotary Mode Enabled"),
                            tr("You currently have Rotary Mode enabled. Calibrating your Y axis with this enabled is "
                               "likely to cause issues and could be the reason you are trying to calibrate in the first "
                               "place. Do you wish to continue?"),
                            true, false, this))
        return;
    QMap<QString, int> axes = driver->GetStepsSettingIds();
    for (auto it = axes.begin(); it != axes.end();)
        it = values.contains(it.value()) ? std::next(it) : axes.erase(it);
    if (axes.isEmpty()) {
        qDebug("Error fetching axis map");
        return;
    }
    QMap<QString, QString> labels;
    for (auto it = axes.constBegin(); it != axes.constEnd(); ++it) {
        for (const MachineSettingRow& row : std::as_const(rows)) {
            if (row.kind != MachineSettingRow::Header && row.key == it.value())
                labels.insert(it.key(), row.title);
        }
    }
    CalibrateAxis calibrate(values, axes, labels, driver, prefs, this);
    // The values as read are backed up before the new steps go out.
    calibrate.setBeforeWrite([this] { return backupControllerSettings(); });
    if (calibrate.exec() == QDialog::Accepted)
        on_pbRead_clicked();
}

void MachineSettings::done(int result)
{
    const bool edited = std::any_of(changed.cbegin(), changed.cend(), [](bool flag) { return flag; });
    if (result == Accepted && edited &&
        showWarningMessage(tr("Settings have changed"),
                           tr("One or more of the loaded settings are different than those in your controller.") +
                               QLatin1Char('\n') + tr("Would you like to write the new settings?"),
                           true, false, this) &&
        driver && !writeSettings()) {
        return; // the status line says why; the edits stay for another try
    }
    qDebug("storing machine settings window");
    storeGeometry();
    QDialog::done(result);
}

void MachineSettings::storeGeometry()
{
    if (!prefs)
        return;
    const double ratio = devicePixelRatio();
    prefs->MachineSettingsPosX = float(pos().x() * ratio);
    prefs->MachineSettingsPosY = float(pos().y() * ratio);
    prefs->MachineSettingsSizeX = float(width() * ratio);
    prefs->MachineSettingsSizeY = float(height() * ratio);
}

void MachineSettings::restoreGeometry()
{
    if (!prefs || prefs->MachineSettingsSizeX <= 0.0f ||
        QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier))
        return;
    qDebug("restoring machine settings window");
    const double ratio = devicePixelRatio();
    const QPoint at(int(prefs->MachineSettingsPosX / ratio), int(prefs->MachineSettingsPosY / ratio));
    if (!QGuiApplication::screenAt(at))
        return;
    move(at);
    resize(int(prefs->MachineSettingsSizeX / ratio), int(prefs->MachineSettingsSizeY / ratio));
}

void MachineSettings::showEvent(QShowEvent* event)
{
    if (firstShow) {
        restoreGeometry();
        pbCalibrate->setVisible(driver && driver->CanWriteAxisCalibration());
        firstShow = false;
    }
    QDialog::showEvent(event);
}
