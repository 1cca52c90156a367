#include "devicesettings/CustomGCodeConfig.h"

#include "ui_CustomGCodeConfig.h"

#include "devicesettings/BlockEdit.h"
#include "devicesettings/CustomCodeTable.h"
#include "devicesettings/ProtocolSettingsUI.h"

#include "messages/MessageBoxes.h"
#include "theme/HighlightGCode.h"
#include "theme/ThemeStyleSheets.h"

#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "laser/gcode/CustomGCodeProfiles.h"
#include "laser/gcode/Protocol_GCode_Custom.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace {
const QString blockWarningIconPath = u":/res/icons/icoAlertWarning-Black64.png"_s;
constexpr int blockWarningIconSize = 32;
constexpr int blockLabelMargin = 2;

// The values every example on the page is expanded with.
CustomGCodeVariables blockExampleVariables()
{
    using V = CustomGCodeVariables;
    V values;
    const std::pair<int, float> shown[] = {
        {V::X, 10.0f},      {V::Y, 20.0f},         {V::Z, 40.0f},          {V::Rotary, 30.0f},
        {V::Speed, 50.0f},  {V::Power, 50.0f},     {V::Dwell, 60.0f},      {V::Tool, 3.0f},
        {V::Frequency, 1000.0f}, {V::PulseWidth, 600.0f}, {V::RotaryDiameter, 100.0f}, {V::DistanceMode, 0.0f},
    };
    for (const auto& [index, value] : shown)
        values.set(index, value);
    return values;
}

QFrame* blockSeparator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QString pageStyle(const char* name)
{
    return appThemeStyleSheets().styleSheet(QLatin1StringView(name));
}
} // namespace

CustomGCodeConfig::CustomGCodeConfig(QWidget* parent)
    : QWidget(parent)
    , form(std::make_unique<Ui::CustomGCodeConfig>())
{
    form->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    checkTimer = new QTimer(this);
    checkTimer->setObjectName(u"checkTimer"_s);
    checkTimer->setSingleShot(true);
    blocksHolder = new QWidget(form->scrollCustomBase);
    auto* holderLayout = new QVBoxLayout(blocksHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    form->customBlockLayout->addWidget(blocksHolder);
    // The tables stay through flavour changes, so rows typed since set-up are kept.
    errorTable = new CustomCodeTable(CustomCodeTable::Kind::Error, form->scrollCustomBase);
    alarmTable = new CustomCodeTable(CustomCodeTable::Kind::Alarm, form->scrollCustomBase);
    form->customBlockLayout->addWidget(errorTable);
    form->customBlockLayout->addWidget(alarmTable);
    form->customBlockLayout->addStretch(1);
    connect(errorTable->addButton(), &QPushButton::clicked, this,
            &CustomGCodeConfig::AddMoreLinesToCustomErrorCodeBlock);
    connect(alarmTable->addButton(), &QPushButton::clicked, this,
            &CustomGCodeConfig::AddMoreLinesToCustomAlarmCodeBlock);
}

CustomGCodeConfig::~CustomGCodeConfig()
{
    // A focused editor empties itself when the closing page takes its focus;
    // by then this object is half gone, so the editors go first, unheard.
    checkTimer->stop();
    for (const BlockWidgets& widgets : std::as_const(blocks))
        widgets.editor->disconnect(this);
    clearBlockEditors();
}

void CustomGCodeConfig::setDevice(UserDevice* record, Protocol* protocol)
{
    device = record;
    driver = protocol;
    settingsPage = std::make_unique<ProtocolSettings::ProtocolSettingsUI>(driver, device);
    connect(settingsPage.get(), &ProtocolSettings::ProtocolSettingsUI::SettingChanged, this,
            &CustomGCodeConfig::SettingsCallback);
    settingsPage->setStyleSheets(&appThemeStyleSheets());
    form->lblCustomOptionHeading->setStyleSheet(pageStyle("SettingLabelHeadMinor"));
    const qreal ratio = devicePixelRatioF();
    warningPixmap = QPixmap(blockWarningIconPath)
                        .scaled(QSize(blockWarningIconSize, blockWarningIconSize) * ratio, Qt::KeepAspectRatio,
                                Qt::SmoothTransformation);
    warningPixmap.setDevicePixelRatio(ratio);
    loadFromDevice();
}

QWidget* CustomGCodeConfig::optionControl(const QString& key) const
{
    return settingsPage ? settingsPage->controlOf(key) : nullptr;
}

void CustomGCodeConfig::loadFromDevice()
{
    auto* custom = qobject_cast<Protocol_GCode_Custom*>(driver);
    {
        const QSignalBlocker quiet(form->cmbFlavor);
        for (int number = gcodeDialectNumber(firstOfferedDialect); number <= gcodeDialectNumber(lastOfferedDialect);
             ++number)
            form->cmbFlavor->addItem(customGCodeDialectName(GCodeDialect(number)), number);
        if (custom)
            flavour = gcodeDialectNumber(custom->dialectId());
        form->cmbFlavor->setCurrentIndex(form->cmbFlavor->findData(flavour));
    }
    if (custom)
        blockTexts = custom->gcodeProfiles().userBlocks;
    if (device) {
        errorTable->fill(device->CustomErrorCodes);
        alarmTable->fill(device->CustomAlarmCodes);
    }
    rebuildBlocks();
    connect(checkTimer, &QTimer::timeout, this, &CustomGCodeConfig::onCustomCheckTimer, Qt::UniqueConnection);
    buildSettingsItems();
}

void CustomGCodeConfig::rebuildBlocks()
{
    CustomGCodeScript model;
    CustomGCodeProfiles working(&model);
    setGCodeFlavor(working, GCodeDialect(flavour));
    script.setDialect(GCodeDialect(flavour)); // the editor checks the blocks by the flavour's text rule
    working.userBlocks = blockTexts;
    loadCustomGCodeDefaults(working);
    working.blocksFor(false);
    const QMap<QString, QString> defaults = working.defaultBlocks(GCodeDialect(flavour));
    exampleValues = blockExampleVariables();

    QStringList order = CustomGCodeScript::editorList();
    const QMap<QString, CustomGCodeBlockTitle> titles = CustomGCodeScript::titles();
    for (const QString& name : titles.keys())
        if (!order.contains(name))
            order.append(name);

    pendingEditor = nullptr;
    clearBlockEditors();
    for (const QString& name : std::as_const(order)) {
        CustomGCodeBlock block;
        const auto title = titles.constFind(name);
        if (!model.copyBlock(name, block) || title == titles.cend())
            continue;
        const QString defaultText = defaults.value(name);
        addBlockEditor(name, blockTexts.value(name, defaultText), defaultText, *title, blocks.isEmpty());
        checkBlock(blocks.value(name).editor);
    }
}

void CustomGCodeConfig::addBlockEditor(const QString& name, const QString& text, const QString& defaultText,
                                       const CustomGCodeBlockTitle& title, bool first)
{
    auto* panel = new QWidget(blocksHolder);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!first)
        layout->addWidget(blockSeparator(panel));

    auto* header = new QHBoxLayout;
    auto* heading = new QLabel(title.title, panel);
    heading->setStyleSheet(pageStyle("SettingLabelHeadGroup"));
    heading->setToolTip(title.help);
    header->addWidget(heading, 1);
    header->addItem(new QSpacerItem(1, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    BlockWidgets widgets;
    widgets.warning = new QLabel(panel);
    widgets.warning->setObjectName(u"warning_"_s + name);
    widgets.warning->setPixmap(warningPixmap);
    widgets.warning->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    widgets.warning->hide();
    header->addWidget(widgets.warning);
    layout->addLayout(header);

    widgets.editor = new BlockEdit(panel);
    widgets.editor->setObjectName(name);
    widgets.editor->setStyleSheet(pageStyle("TextEditGCode"));
    widgets.editor->setFocusPolicy(Qt::StrongFocus);
    widgets.editor->setToolTip(title.help);
    widgets.editor->setPlaceholderText(defaultText);
    if (text != defaultText)
        widgets.editor->setPlainText(text);
    layout->addWidget(widgets.editor);

    widgets.example = new QLabel(panel);
    widgets.example->setObjectName(u"example_"_s + name);
    widgets.example->setStyleSheet(pageStyle("LabelGCodeHighlighted"));
    widgets.example->setContentsMargins(blockLabelMargin, blockLabelMargin, blockLabelMargin, blockLabelMargin);
    widgets.example->hide();
    layout->addWidget(widgets.example);

    widgets.error = new QLabel(panel);
    widgets.error->setObjectName(u"error_"_s + name);
    widgets.error->setStyleSheet(pageStyle("LabelError"));
    widgets.error->setContentsMargins(blockLabelMargin, blockLabelMargin, blockLabelMargin, blockLabelMargin);
    widgets.error->setWordWrap(true);
    widgets.error->hide();
    layout->addWidget(widgets.error);

    blocksHolder->layout()->addWidget(panel);
    blockPanels.append(panel);
    blocks.insert(name, widgets);
    blockNames.insert(widgets.editor, name);
    connect(widgets.editor, &QPlainTextEdit::textChanged, this, &CustomGCodeConfig::onCustomBlockChanged);
}

void CustomGCodeConfig::clearBlockEditors()
{
    qDeleteAll(blockPanels);
    blockPanels.clear();
    blocks.clear();
    blockNames.clear();
}

void CustomGCodeConfig::fitHeight(BlockEdit* editor)
{
    const QString text = editor->toPlainText().isEmpty() ? editor->placeholderText() : editor->toPlainText();
    // One spare line spacing holds the frame and the document margins.
    editor->setFixedHeight(editor->fontMetrics().lineSpacing() * int(text.count(u'\n') + 2));
}

QString CustomGCodeConfig::exampleHtml(const QByteArray& gcode) const
{
    QString text = QString::fromLatin1(gcode);
    if (text.endsWith(u'\n'))
        text.chop(1);
    QString frame = pageStyle("LabelGCodeHighlightedExample");
    if (frame.isEmpty()) // no theme attached
        frame = u"<b>%1: </b>%2"_s;
    return frame.arg(tr("Example"), highlightGCode(text, device));
}

void CustomGCodeConfig::checkBlock(BlockEdit* editor)
{
    const auto found = blocks.constFind(blockNames.value(editor));
    if (!editor || found == blocks.cend())
        return;
    const BlockWidgets& widgets = *found;
    const QString text = editor->toPlainText().isEmpty() ? editor->placeholderText() : editor->toPlainText();
    fitHeight(editor);
    // The text as the driver will parse it: a line the controller's text rule refuses is an error here too.
    const CustomGCodeBlock compiled = script.parseBlock(text, blockNames.value(editor));
    if (!compiled.ok) {
        widgets.error->setText(compiled.error);
        widgets.error->show();
        widgets.warning->show();
        widgets.example->hide();
        return;
    }
    widgets.error->hide();
    widgets.warning->hide();
    if (text.isEmpty()) {
        widgets.example->hide();
        return;
    }
    // Each example starts from the same values, whichever block was expanded before.
    CustomGCodeVariables values = exampleValues;
    QByteArray output;
    if (!script.emitBlock(compiled, output, values, true))
        return; // the example keeps what it showed
    // A default of blanks (the job header's) writes nothing worth showing.
    widgets.example->setVisible(!output.trimmed().isEmpty());
    widgets.example->setText(exampleHtml(output));
}

void CustomGCodeConfig::onCustomBlockChanged()
{
    auto* editor = qobject_cast<BlockEdit*>(sender());
    if (!editor)
        return;
    checkTimer->start(checkDelay);
    pendingEditor = editor;
    fitHeight(editor);
}

void CustomGCodeConfig::onCustomCheckTimer()
{
    checkTimer->stop();
    if (BlockEdit* editor = std::exchange(pendingEditor, nullptr))
        checkBlock(editor);
}

void CustomGCodeConfig::SettingsCallback(QString)
{
    auto* comments = settingsPage ? qobject_cast<QLineEdit*>(settingsPage->controlOf(u"CommentChars"_s)) : nullptr;
    auto* escape = settingsPage ? qobject_cast<QLineEdit*>(settingsPage->controlOf(u"EscapeChar"_s)) : nullptr;
    auto* suppress = settingsPage ? qobject_cast<QCheckBox*>(settingsPage->controlOf(u"SuppressComments"_s)) : nullptr;
    if (comments && escape && suppress) {
        const QString chars = comments->text();
        const QChar open = chars.size() > 0 ? chars[0] : QChar();
        const QChar close = chars.size() > 1 ? chars[1] : QChar();
        script.setSyntax(open, close, suppress->isChecked());
        const QString typed = escape->text();
        if ((!open.isNull() && typed.contains(open)) || (!close.isNull() && typed.contains(close))) {
            showWarningMessage(tr("Escape character cannot match comment character"),
                               tr("You are trying to use the same character for marking a comment and marking an "
                                  "escaped string.\nPlease double check your inputs before attempting to generate "
                                  "gcode for your machine.\nWe are resetting to the default."),
                               false, false, this);
            escape->setText(chars.contains(u'^') ? u"`"_s : u"^"_s);
        }
        // The examples read escapes as the driver will.
        script.readEscapeCharacters(QJsonObject{{u"EscapeChar"_s, escape->text()}});
    }
    for (const BlockWidgets& widgets : std::as_const(blocks))
        checkBlock(widgets.editor);
}

void CustomGCodeConfig::buildSettingsItems()
{
    form->lblProtocolRemove->hide();
    for (const ProtocolSettingItem& item : settingsPage->items()) {
        // The milling edition's items are kept in the record but not shown here.
        if (item.section != 255 && item.section != 1)
            continue;
        if (QWidget* row = settingsPage->createItemWidget(item, this))
            form->settingLayout->addWidget(row);
    }
    settingsPage->updateAllDependents();
    SettingsCallback(QString());
    form->scrlOptions->adjustSize();
}

QMap<QString, QString> CustomGCodeConfig::hiddenBlockTexts() const
{
    QMap<QString, QString> texts;
    for (auto it = blockTexts.cbegin(); it != blockTexts.cend(); ++it)
        if (!blocks.contains(it.key()))
            texts.insert(it.key(), it.value());
    return texts;
}

QMap<QString, QString> CustomGCodeConfig::currentBlockTexts() const
{
    QMap<QString, QString> texts = hiddenBlockTexts();
    for (auto it = blocks.cbegin(); it != blocks.cend(); ++it)
        if (const QString text = it->editor->toPlainText(); !text.isEmpty())
            texts.insert(it.key(), text);
    return texts;
}

void CustomGCodeConfig::on_cmbFlavor_currentIndexChanged(int index)
{
    const int chosen = form->cmbFlavor->itemData(index).toInt();
    const QMap<QString, CustomGCodeBlockTitle> titles = CustomGCodeScript::titles();
    QString changed;
    for (auto it = blocks.cbegin(); it != blocks.cend(); ++it)
        if (!it->editor->toPlainText().isEmpty())
            changed += titles.value(it.key()).title + u'\n';
    enum Answer { Overwrite = 0, Keep = 1, Abort = 2 }; // Escape and closing give Abort
    int answer = Keep;
    if (!changed.isEmpty())
        answer = askWarningThreeWay(
            tr("Overwrite GCode Blocks?"),
            tr("The following blocks have changes.\nWhat would you like to do?") + u"\n\n"_s + changed,
            tr("Overwrite"), tr("Keep"), tr("Abort"), Abort, this);
    if (answer == Abort) {
        const QSignalBlocker quiet(form->cmbFlavor);
        form->cmbFlavor->setCurrentIndex(form->cmbFlavor->findData(flavour));
        return;
    }
    // What the editors show now is kept, not what was stored at set-up; the
    // blocks without an editor were not asked about and stay either way.
    blockTexts = answer == Keep ? currentBlockTexts() : hiddenBlockTexts();
    flavour = chosen;
    rebuildBlocks();
    emit flavorChanged(flavour);
}

void CustomGCodeConfig::AddMoreLinesToCustomAlarmCodeBlock()
{
    alarmTable->addRows();
}

void CustomGCodeConfig::AddMoreLinesToCustomErrorCodeBlock()
{
    errorTable->addRows();
}

void CustomGCodeConfig::saveSettings(bool& flavourChanged)
{
    auto* custom = qobject_cast<Protocol_GCode_Custom*>(driver);
    if (!custom || !custom->IsCustomGCode() || !device)
        return;
    // The texts are kept for the flavour being saved, which may not be the driver's yet.
    const bool listed = form->cmbFlavor->currentIndex() >= 0;
    custom->setCustomBlocks(currentBlockTexts(), listed ? GCodeDialect(form->cmbFlavor->currentData().toInt())
                                                        : custom->dialectId());
    device->CustomErrorCodes = errorTable->codes();
    device->CustomAlarmCodes = alarmTable->codes();

    // A dialect the list does not offer (an imported "mach" device) shows no
    // entry and stays as it is.
    if (form->cmbFlavor->currentIndex() >= 0) {
        const QString id = customGCodeDialectId(GCodeDialect(form->cmbFlavor->currentData().toInt()));
        QString stored;
        readJsonString(device->Settings, "GCodeFlavor"_L1, stored);
        if (id != stored)
            flavourChanged = true;
        writeJsonString(device->Settings, "GCodeFlavor"_L1, id);
    }

    writeJsonBool(device->Settings, "OutputPrintProgress"_L1, custom->SupportsProgressOutput());
    writeJsonFloat(device->Settings, "PrintProgressPeriod"_L1, custom->GetProgressInterval());
    writeJsonBool(device->Settings, "PrintProgressInPercent"_L1, custom->GetProgressMode() == 1);
    // The option widgets come last: where they share a key with the lines above, theirs stays.
    settingsPage->saveValues();
}
