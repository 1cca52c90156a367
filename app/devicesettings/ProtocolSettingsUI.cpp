#include "devicesettings/ProtocolSettingsUI.h"

#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "theme/ThemeStyleSheets.h"
#include "widgets/QNumEntry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace ProtocolSettings {

namespace {
// The property of a radio panel (and of each of its buttons) holding the option index.
constexpr char kRadioIndex[] = "radIdx";
constexpr int kGroupTopMargin = 25;

// Two values equal as the item's value type reads them.
bool sameValue(int valueType, const QVariant& a, const QVariant& b)
{
    switch (valueType) {
    case ProtocolSettingItem::BoolValue:
        return a.toBool() == b.toBool();
    case ProtocolSettingItem::FloatValue:
        return a.toFloat() == b.toFloat();
    case ProtocolSettingItem::IntValue:
        return a.toInt() == b.toInt();
    case ProtocolSettingItem::TextValue:
        return a.toString() == b.toString();
    default:
        return false;
    }
}

QWidget* newLine(QWidget* parent, bool withSpacer)
{
    auto* line = new QWidget(parent);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    if (withSpacer)
        layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return line;
}

QString suffixOf(int units)
{
    switch (units) {
    case QNumEntry::Millimetres:
        return QStringLiteral("mm");
    case QNumEntry::Inches:
        return QStringLiteral("in");
    case QNumEntry::Percent:
        return QStringLiteral("%");
    default:
        return {};
    }
}
} // namespace

ProtocolSettingsUI::ProtocolSettingsUI(Protocol* driver, UserDevice* device)
    : driver(driver)
    , device(device)
{
    if (driver)
        itemList = driver->GetSettingsItems();
}

QWidget* ProtocolSettingsUI::createItemWidget(const ProtocolSettingItem& item, QWidget* parent)
{
    shownItems.insert(item.key, item);
    const bool isGroup = item.kind == ProtocolSettingItem::Group;
    QWidget* row = newLine(parent, !isGroup);
    QWidget* line = row;
    if (!item.parentKey.isEmpty()) {
        QWidget* group = controls.value(item.parentKey);
        if (!group || !group->layout()) {
            delete row;
            shownItems.remove(item.key);
            return nullptr;
        }
        // The controls go into the group; the host's row stays empty.
        line = newLine(group, false);
        group->layout()->addWidget(line);
        row->hide();
    }
    QWidget* control = buildControl(item, line);
    if (!control) {
        if (line != row)
            delete line;
        delete row;
        shownItems.remove(item.key);
        return nullptr;
    }
    keysOfControls.insert(control, item.key);
    controls.insert(item.key, control);
    if (isGroup && line == row)
        row->layout()->setContentsMargins(0, kGroupTopMargin, 0, 0);
    return row;
}

QWidget* ProtocolSettingsUI::buildControl(const ProtocolSettingItem& item, QWidget* line)
{
    switch (item.kind) {
    case ProtocolSettingItem::CheckBox:
        return buildCheckBox(item, line);
    case ProtocolSettingItem::ComboBox:
        return buildComboBox(item, line);
    case ProtocolSettingItem::TextLine:
        return buildTextLine(item, line);
    case ProtocolSettingItem::RadioGroup:
        return buildRadioGroup(item, line);
    case ProtocolSettingItem::Number:
        return buildNumber(item, line);
    case ProtocolSettingItem::Group:
        return buildGroup(item, line);
    default:
        return nullptr;
    }
}

QWidget* ProtocolSettingsUI::buildCheckBox(const ProtocolSettingItem& item, QWidget* line)
{
    auto* box = new QCheckBox(item.title, line);
    box->setLayoutDirection(Qt::RightToLeft);
    box->setToolTip(item.help);
    bool checked = false;
    readJsonBool(device->Settings, QLatin1StringView(item.key.toLatin1()), checked);
    box->setChecked(checked);
    line->layout()->addWidget(box);
    connect(box, &QCheckBox::clicked, this, &ProtocolSettingsUI::onProtocolCheckClicked);
    return box;
}

QWidget* ProtocolSettingsUI::buildComboBox(const ProtocolSettingItem& item, QWidget* line)
{
    if (item.optionLabels.size() != item.optionValues.size())
        return nullptr;
    line->layout()->addWidget(new QLabel(item.title, line));
    auto* combo = new QComboBox(line);
    combo->setToolTip(item.help);
    for (qsizetype i = 0; i < item.optionLabels.size(); ++i)
        combo->addItem(item.optionLabels[i], item.optionValues[i]);
    // A stored value that is no option shows no entry, so the user can pick one.
    combo->setCurrentIndex(storedOption(item));
    line->layout()->addWidget(combo);
    connect(combo, &QComboBox::currentIndexChanged, this, &ProtocolSettingsUI::onProtocolComboChanged);
    return combo;
}

QWidget* ProtocolSettingsUI::buildTextLine(const ProtocolSettingItem& item, QWidget* line)
{
    line->layout()->addWidget(new QLabel(item.title, line));
    auto* edit = new QLineEdit(line);
    edit->setMaxLength(item.maxLength);
    edit->setToolTip(item.help);
    QString text;
    readJsonString(device->Settings, QLatin1StringView(item.key.toLatin1()), text);
    edit->setText(text);
    line->layout()->addWidget(edit);
    connect(edit, &QLineEdit::textEdited, this, &ProtocolSettingsUI::onProtocolStringChanged);
    return edit;
}

QWidget* ProtocolSettingsUI::buildRadioGroup(const ProtocolSettingItem& item, QWidget* line)
{
    if (item.optionLabels.size() != item.optionValues.size())
        return nullptr;
    auto* panel = new QWidget(line);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    if (!item.title.isEmpty()) {
        auto* title = new QLabel(item.title, panel);
        title->setLayoutDirection(Qt::LeftToRight);
        title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        layout->addWidget(title);
    }
    // Buttons of one panel exclude each other, none checked when the stored
    // value is no option.
    auto* buttons = new QButtonGroup(panel);
    const int current = storedOption(item);
    panel->setProperty(kRadioIndex, current);
    for (qsizetype i = 0; i < item.optionLabels.size(); ++i) {
        auto* button = new QRadioButton(item.optionLabels[i], panel);
        button->setLayoutDirection(Qt::RightToLeft);
        button->setToolTip(item.help);
        button->setProperty(kRadioIndex, int(i));
        button->setChecked(i == current);
        buttons->addButton(button);
        layout->addWidget(button);
        connect(button, &QRadioButton::clicked, this, &ProtocolSettingsUI::onProtocolRadioClicked);
    }
    line->layout()->addWidget(panel);
    return panel;
}

QWidget* ProtocolSettingsUI::buildNumber(const ProtocolSettingItem& item, QWidget* line)
{
    auto* numbers = newLine(line, false);
    numbers->setLayoutDirection(Qt::LeftToRight);
    numbers->layout()->addWidget(new QLabel(item.title, numbers));
    auto* entry = new QNumEntry(numbers);
    entry->setToolTip(item.help);
    const int units = item.units == QNumEntry::Inches ? QNumEntry::Inches
        : item.units == QNumEntry::Millimetres       ? QNumEntry::Millimetres
                                                     : QNumEntry::Plain;
    entry->setRange(item.minimum, item.maximum, item.step, item.decimals, units);
    const QString suffix = suffixOf(item.units);
    entry->setUnits(units, &suffix);
    float stored = item.minimum;
    readJsonFloat(device->Settings, QLatin1StringView(item.key.toLatin1()), stored);
    entry->setValueInUnits(stored, units == QNumEntry::Plain ? QNumEntry::Plain : QNumEntry::Millimetres);
    numbers->layout()->addWidget(entry);
    line->layout()->addWidget(numbers);
    connect(entry, &QNumEntry::textChanged, this, &ProtocolSettingsUI::onProtocolSpinTextChanged);
    return entry;
}

QWidget* ProtocolSettingsUI::buildGroup(const ProtocolSettingItem& item, QWidget* line)
{
    auto* group = new QGroupBox(item.title + u' ', line);
    new QVBoxLayout(group);
    group->setLayoutDirection(Qt::RightToLeft);
    if (styleSheets)
        group->setStyleSheet(styleSheets->styleSheet(QStringLiteral("SettingsGrpBox")));
    line->layout()->addWidget(group);
    return group;
}

QVariant ProtocolSettingsUI::storedValue(const ProtocolSettingItem& item) const
{
    const QByteArray latin1 = item.key.toLatin1();
    const QLatin1StringView key(latin1);
    switch (item.valueType) {
    case ProtocolSettingItem::BoolValue: {
        bool value = false;
        readJsonBool(device->Settings, key, value);
        return value;
    }
    case ProtocolSettingItem::FloatValue: {
        float value = 0.0f;
        readJsonFloat(device->Settings, key, value);
        return value;
    }
    case ProtocolSettingItem::IntValue: {
        int value = 0;
        readJsonInt(device->Settings, key, value);
        return value;
    }
    case ProtocolSettingItem::TextValue: {
        QString value;
        readJsonString(device->Settings, key, value);
        return value;
    }
    default:
        return {};
    }
}

int ProtocolSettingsUI::storedOption(const ProtocolSettingItem& item) const
{
    const QVariant stored = storedValue(item);
    for (qsizetype i = 0; i < item.optionValues.size(); ++i) {
        if (sameValue(item.valueType, stored, item.optionValues[i]))
            return int(i);
    }
    return -1;
}

void ProtocolSettingsUI::updateAllDependents()
{
    for (const ProtocolSettingItem& item : std::as_const(itemList))
        updateDependents(item.key, false);
}

// Enabled while every check box listed in enabledBy is checked; keys that
// have no check box on the page do not hold an item back.
bool ProtocolSettingsUI::enabledByChecks(const ProtocolSettingItem& item) const
{
    for (const QString& key : item.enabledBy) {
        const auto* box = qobject_cast<const QCheckBox*>(controls.value(key));
        if (box && !box->isChecked())
            return false;
    }
    return true;
}

void ProtocolSettingsUI::updateDependents(const QString& key, bool notify)
{
    if (notify)
        emit SettingChanged(key);
    if (!qobject_cast<QCheckBox*>(controls.value(key)))
        return;
    for (auto it = shownItems.constBegin(); it != shownItems.constEnd(); ++it) {
        if (!it->enabledBy.isEmpty() && !it->enabledBy.contains(key))
            continue;
        if (QWidget* control = controls.value(it.key()))
            control->setEnabled(enabledByChecks(*it));
    }
}

QString ProtocolSettingsUI::keyOfSender() const
{
    return keysOfControls.value(sender());
}

void ProtocolSettingsUI::onProtocolCheckClicked(bool)
{
    updateDependents(keyOfSender(), true);
}

void ProtocolSettingsUI::onProtocolComboChanged(int)
{
    updateDependents(keyOfSender(), true);
}

void ProtocolSettingsUI::onProtocolStringChanged(QString text)
{
    const QString key = keyOfSender();
    const QString allowed = shownItems.value(key).allowedChars;
    auto* edit = qobject_cast<QLineEdit*>(sender());
    if (edit && !allowed.isEmpty()) {
        QString kept;
        int cursor = edit->cursorPosition();
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (allowed.contains(text[i]))
                kept += text[i];
            else if (i < edit->cursorPosition())
                --cursor;
        }
        if (kept != text) {
            edit->setText(kept);
            edit->setCursorPosition(cursor);
        }
    }
    updateDependents(key, true);
}

void ProtocolSettingsUI::onProtocolRadioClicked()
{
    QObject* button = sender();
    QObject* panel = button ? button->parent() : nullptr;
    if (!panel)
        return;
    panel->setProperty(kRadioIndex, button->property(kRadioIndex));
    updateDependents(keysOfControls.value(panel), true);
}

void ProtocolSettingsUI::onProtocolSpinTextChanged(QString)
{
    updateDependents(keyOfSender(), true);
}

void ProtocolSettingsUI::saveValues()
{
    if (!driver || !device)
        return;
    for (const ProtocolSettingItem& item : driver->GetSettingsItems()) {
        if (QWidget* control = controls.value(item.key))
            saveValue(item, control);
    }
}

void ProtocolSettingsUI::saveValue(const ProtocolSettingItem& item, QWidget* control)
{
    const QByteArray latin1 = item.key.toLatin1();
    const QLatin1StringView key(latin1);
    switch (item.kind) {
    case ProtocolSettingItem::CheckBox:
        if (auto* box = qobject_cast<QCheckBox*>(control))
            writeJsonBool(device->Settings, key, box->isChecked());
        break;
    case ProtocolSettingItem::ComboBox:
        // No entry current (a stored value the user has not replaced) writes nothing.
        if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->currentIndex() >= 0)
            writeTyped(item.valueType, item.key, combo->currentData());
        break;
    case ProtocolSettingItem::TextLine:
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            writeJsonString(device->Settings, key, edit->text());
        break;
    case ProtocolSettingItem::RadioGroup: {
        const int index = control->property(kRadioIndex).toInt();
        if (index >= 0 && index < item.optionValues.size())
            writeTyped(item.valueType, item.key, item.optionValues[index]);
        break;
    }
    case ProtocolSettingItem::Number:
        if (auto* entry = qobject_cast<QNumEntry*>(control)) {
            const int unit = item.units == QNumEntry::Millimetres || item.units == QNumEntry::Inches
                ? QNumEntry::Millimetres
                : QNumEntry::Plain;
            writeJsonFloat(device->Settings, key, entry->valueInUnits(unit, false));
        }
        break;
    default:
        break;
    }
}

void ProtocolSettingsUI::writeTyped(int valueType, const QString& key, const QVariant& value)
{
    const QByteArray latin1 = key.toLatin1();
    switch (valueType) {
    case ProtocolSettingItem::BoolValue:
        writeJsonBool(device->Settings, QLatin1StringView(latin1), value.toBool());
        break;
    case ProtocolSettingItem::FloatValue:
        writeJsonFloat(device->Settings, QLatin1StringView(latin1), value.toFloat());
        break;
    case ProtocolSettingItem::IntValue:
        writeJsonInt(device->Settings, QLatin1StringView(latin1), value.toInt());
        break;
    case ProtocolSettingItem::TextValue:
        writeJsonString(device->Settings, QLatin1StringView(latin1), value.toString());
        break;
    default:
        break;
    }
}

} // namespace ProtocolSettings
