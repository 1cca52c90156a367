#include "variablecontent/BarCodeWidget.h"

#include "variablecontent/BarCodeContentText.h"
#include "variablecontent/BarCodePayloads.h"

#include "canvas/EditWindow.h"
#include "context/AppContext.h"
#include "context/ProjectSession.h"
#include "prefs/Preferences.h"

#include "base/LaserEvent.h"
#include "document/ProjectDocument.h"
#include "shapes/path/PathShape.h"

#include "ui_BarCodeWidget.h"

#include <QCheckBox>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QSlider>
#include <QStandardItemModel>

#include <algorithm>
#include <cmath>
#include <map>

namespace {
constexpr int QrCodeType = 58;
const QColor OverLimitColour(140, 0, 0);
constexpr int previewDpi = 254;
constexpr int previewSide = 256;
// A symbol larger than this at the preview's resolution shows none.
constexpr qint64 previewPixelLimit = qint64(1) << 24;

// Events after which the barcode may have left the document.
bool mayRemoveShapes(int type)
{
    return type == LE_ShapesAddedRemoved || type == LE_UndoPerformed || type == LE_UndoHistoryChanged ||
           type == LE_ProjectReplaced;
}
} // namespace

BarCodeWidget::BarCodeWidget(AppContext& context, QWidget* parent)
    : QDialog(parent), context(context), ui(std::make_unique<Ui::BarCodeWidget>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    fillTypeList();
    // The program's own changes come as the session's signals, the core's as events.
    for (auto change : {&ProjectSession::shapesAddedRemoved, &ProjectSession::undoPerformed,
                        &ProjectSession::undoHistoryChanged, &ProjectSession::projectReplaced})
        connect(&context.project(), change, this, [this] {
            if (shape && !documentHoldsShape())
                letGoOfShape();
        });
}

BarCodeWidget::~BarCodeWidget()
{
    if (eventTarget)
        eventTarget->removeEventFilter(this);
    clearOptionRows();
}

void BarCodeWidget::fillTypeList()
{
    std::map<QString, qint32> byName; // sorted case-sensitively
    for (const BarCodeTypeInfo& info : barCodeTypes())
        byName.emplace(info.name, info.type);
    {
        const QSignalBlocker blocker(ui->cmbBarcodeType);
        ui->cmbBarcodeType->clear();
        for (const auto& [name, type] : byName)
            ui->cmbBarcodeType->addItem(name, type);
    }
    updating = true;
    on_cmbBarcodeType_currentIndexChanged(0);
    updating = false;
}

void BarCodeWidget::setBarCodeShape(BarCodeShape* barcode)
{
    shape = barcode;
    document = context.document();
    if (eventTarget)
        eventTarget->removeEventFilter(this);
    eventTarget = laserEventTarget();
    if (eventTarget)
        eventTarget->installEventFilter(this);
    if (!shape)
        return;
    opening = {shape->content, shape->textEval, shape->variableOffset, shape->symbol};
    current = opening;
}

bool BarCodeWidget::isChanged() const
{
    return !(current == opening);
}

bool BarCodeWidget::documentHoldsShape() const
{
    // Only addresses are compared: a barcode that left may already be freed.
    const ProjectDocument* now = context.document();
    return shape && now && now == document && now->AllShapes(true).contains(shape);
}

void BarCodeWidget::letGoOfShape()
{
    shape = nullptr;
    if (isVisible()) // closed already: its opener has heard of it once
        reject();
}

bool BarCodeWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == eventTarget && shape && mayRemoveShapes(int(event->type())) && !documentHoldsShape())
        letGoOfShape();
    return QDialog::eventFilter(watched, event);
}

void BarCodeWidget::showEvent(QShowEvent* event)
{
    updating = true;
    ui->cmbBarcodeType->setCurrentIndex(ui->cmbBarcodeType->findData(current.symbol.barCodeType));
    setContent(QString::fromUtf8(current.content), Source::Content);
    updateRemaining(QString::fromUtf8(current.content));
    ui->cbEvalType->setCurrentIndex(current.evalType);
    ui->sbVariableOffset->setValue(current.variableOffset);
    const BarCodeSymbolSettings symbol = current.symbol;
    ui->cbShowText->setChecked(symbol.showText);
    ui->cbProcessControlChars->setChecked(symbol.processControlChars);
    ui->cbInputMode->setCurrentIndex(symbol.inputMode);
    if (current.content.startsWith("WIFI:") && showWifi()) {
        ui->twTabs->setCurrentIndex(WifiPage);
        ui->leSSID->setFocus();
    } else if (current.content.startsWith("MECARD:") && showContact()) {
        ui->twTabs->setCurrentIndex(ContactPage);
        ui->leFirstName->setFocus();
    } else {
        ui->teContent->setFocus();
    }
    showSections();
    enableControlChars();
    updating = false;
    // Sized once the option rows of the symbology are in.
    resize(width(), sizeHint().height());
    QDialog::showEvent(event);
}

void BarCodeWidget::done(int result)
{
    if (documentHoldsShape()) {
        shape->content = opening.content;
        shape->setVariableMode(opening.evalType);
        shape->setVariableOffset(opening.variableOffset);
        shape->symbol = opening.symbol;
        shape->invalidateOwner();
        shape->invalidate();
        if (EditWindow* view = context.canvas())
            view->update();
    }
    Preferences* prefs = context.preferences();
    if (result == Accepted && prefs) {
        prefs->LastBarCode_EvalType = current.evalType;
        prefs->LastBarCode_VarOffset = current.variableOffset;
        prefs->LastBarCode_CodeType = current.symbol.barCodeType;
        prefs->LastBarCode_ShowText = current.symbol.showText;
        prefs->LastBarCode_Opt1 = current.symbol.option1;
        prefs->LastBarCode_Opt2 = current.symbol.option2;
        prefs->LastBarCode_Opt3 = current.symbol.option3;
        prefs->LastBarCode_ProcessControlChars = current.symbol.processControlChars;
        prefs->LastBarCode_InputMode = current.symbol.inputMode;
    }
    QDialog::done(result);
}

// Content -------------------------------------------------------------------

void BarCodeWidget::setContent(const QString& text, Source from)
{
    const bool wasUpdating = updating;
    updating = true;
    if (from != Source::Multiline && ui->teContent->toPlainText() != text)
        ui->teContent->setPlainText(text);
    if (from != Source::Line && ui->teLine->text() != text)
        ui->teLine->setText(text);
    updating = wasUpdating;
    if (!documentHoldsShape())
        return;
    const QString shown = ui->teContent->toPlainText();
    QByteArray bytes = shown.toUtf8();
    if (updateRemaining(shown) < 0)
        bytes = cutUtf8ToLimit(bytes, typeInfo.maxLength);
    setContentBytes(bytes);
}

void BarCodeWidget::setContentBytes(const QByteArray& bytes)
{
    current.content = bytes;
    shape->content = bytes;
    shape->invalidateOwner();
    shape->invalidate();
    regenerate();
}

int BarCodeWidget::updateRemaining(const QString& text)
{
    const int remaining = typeInfo.maxLength - int(text.toUtf8().size());
    ui->lCharactersRemaining->setText(QStringLiteral("%1 / %2").arg(remaining).arg(typeInfo.maxLength));
    QPalette palette = this->palette();
    if (remaining < 0)
        palette.setColor(QPalette::WindowText, OverLimitColour);
    ui->lCharactersRemaining->setPalette(palette);
    return remaining;
}

void BarCodeWidget::on_teContent_textChanged()
{
    if (live())
        setContent(ui->teContent->toPlainText(), Source::Multiline);
}

void BarCodeWidget::on_teLine_textChanged(const QString& text)
{
    if (live())
        setContent(text, Source::Line);
}

void BarCodeWidget::on_twTabs_tabBarClicked(int index)
{
    if (index == RawPage)
        setContent(QString::fromUtf8(current.content), Source::Content);
    else if (index == WifiPage)
        showWifi();
    else if (index == ContactPage)
        showContact();
}

// Wi-Fi and contact pages ---------------------------------------------------

WifiNetwork BarCodeWidget::wifiFields() const
{
    return {ui->leSSID->text(), ui->lePassword->text(), ui->cbAuthType->currentIndex(), ui->cbHidden->isChecked()};
}

ContactCard BarCodeWidget::contactFields() const
{
    return {ui->leFirstName->text(), ui->leLastName->text(), ui->leAddress->text(), ui->lePhone->text(),
            ui->leEmail->text(), ui->leNote->text(), ui->leURL->text()};
}

// Opening fills the pages without rebuilding: a stored content stays as it is
// until the user edits a field.
void BarCodeWidget::wifiChanged()
{
    const QByteArray payload = wifiPayload(wifiFields());
    if (live() && !payload.isEmpty())
        setContentBytes(payload);
}

void BarCodeWidget::contactChanged()
{
    const QByteArray payload = contactPayload(contactFields());
    if (live() && !payload.isEmpty())
        setContentBytes(payload);
}

// The authentication box and the hidden switch rebuild the content when the
// parse changes them; the line edits only on editing.
bool BarCodeWidget::showWifi()
{
    WifiNetwork network = wifiFields();
    const bool parsed = parseWifiPayload(current.content, network);
    if (!parsed)
        network = {};
    {
        const QSignalBlocker ssid(ui->leSSID);
        const QSignalBlocker password(ui->lePassword);
        ui->leSSID->setText(network.ssid);
        ui->lePassword->setText(network.password);
    }
    ui->cbAuthType->setCurrentIndex(network.auth);
    ui->cbHidden->setChecked(network.hidden);
    return parsed;
}

bool BarCodeWidget::showContact()
{
    ContactCard card = contactFields();
    const bool parsed = parseContactPayload(current.content, card);
    if (!parsed)
        card = {};
    const std::pair<QLineEdit*, QString> fields[] = {
        {ui->leFirstName, card.firstName}, {ui->leLastName, card.lastName}, {ui->leAddress, card.address},
        {ui->lePhone, card.phone},         {ui->leEmail, card.email},       {ui->leNote, card.note},
        {ui->leURL, card.url}};
    for (const auto& [edit, value] : fields) {
        const QSignalBlocker blocker(edit);
        edit->setText(value);
    }
    return parsed;
}

void BarCodeWidget::on_leSSID_editingFinished() { wifiChanged(); }
void BarCodeWidget::on_lePassword_editingFinished() { wifiChanged(); }
void BarCodeWidget::on_cbHidden_stateChanged(int) { wifiChanged(); }
void BarCodeWidget::on_cbAuthType_currentIndexChanged(int) { wifiChanged(); }
void BarCodeWidget::on_leFirstName_editingFinished() { contactChanged(); }
void BarCodeWidget::on_leLastName_editingFinished() { contactChanged(); }
void BarCodeWidget::on_leAddress_editingFinished() { contactChanged(); }
void BarCodeWidget::on_lePhone_editingFinished() { contactChanged(); }
void BarCodeWidget::on_leEmail_editingFinished() { contactChanged(); }
void BarCodeWidget::on_leNote_editingFinished() { contactChanged(); }
void BarCodeWidget::on_leURL_editingFinished() { contactChanged(); }

// Symbology and settings ----------------------------------------------------

void BarCodeWidget::on_cmbBarcodeType_currentIndexChanged(int index)
{
    const int type = ui->cmbBarcodeType->itemData(index).toInt();
    current.symbol.barCodeType = type;
    ui->twTabs->setTabEnabled(WifiPage, type == QrCodeType);
    ui->twTabs->setTabEnabled(ContactPage, type == QrCodeType);
    typeInfo = barCodeTypeInfo(type);
    if (!updating) {
        for (int n = 1; n <= 3; ++n) {
            const BarCodeOption& option = typeInfo.option(n);
            const bool takesDefault =
                option.enabled && (option.kind == BarCodeOption::None || option.kind == BarCodeOption::OnOff);
            optionValue(n) = takesDefault ? option.defaultValue : n == 1 ? -1 : 0;
        }
    }
    updateRemaining(ui->teContent->toPlainText());
    ui->teContent->setVisible(!typeInfo.singleLine);
    ui->teLine->setVisible(typeInfo.singleLine);
    ui->cbShowText->setVisible(typeInfo.showsText);

    auto* modes = qobject_cast<QStandardItemModel*>(ui->cbInputMode->model());
    if (QStandardItem* gs1 = modes ? modes->item(Gs1Mode) : nullptr)
        gs1->setEnabled(typeInfo.allowsGs1);
    if (current.symbol.inputMode == Gs1Mode && !typeInfo.allowsGs1) {
        current.symbol.inputMode = DataMode;
        const QSignalBlocker blocker(ui->cbInputMode);
        ui->cbInputMode->setCurrentIndex(DataMode);
    }
    showSections();
    enableControlChars();
    applyIfLive();
    regenerate();
}

void BarCodeWidget::on_cbShowText_toggled(bool checked)
{
    current.symbol.showText = checked;
    applyIfLive();
    regenerate();
}

void BarCodeWidget::on_sbVariableOffset_valueChanged(int value)
{
    if (!live())
        return;
    current.variableOffset = value;
    shape->setVariableOffset(value);
    regenerate();
}

void BarCodeWidget::on_cbEvalType_currentIndexChanged(int index)
{
    if (!live())
        return;
    current.evalType = index;
    shape->setVariableMode(index);
    regenerate();
}

void BarCodeWidget::on_cbProcessControlChars_toggled(bool checked)
{
    current.symbol.processControlChars = checked;
    applyIfLive();
    regenerate();
}

void BarCodeWidget::on_cbInputMode_currentIndexChanged(int index)
{
    current.symbol.inputMode = index;
    applyIfLive();
    enableControlChars();
    regenerate();
}

void BarCodeWidget::enableControlChars()
{
    ui->cbProcessControlChars->setEnabled(current.symbol.inputMode != Gs1Mode);
}

void BarCodeWidget::applyIfLive()
{
    if (live())
        applySettings();
}

void BarCodeWidget::applySettings()
{
    shape->symbol = current.symbol;
    shape->invalidateOwner();
    shape->invalidate();
}

void BarCodeWidget::regenerate()
{
    if (!documentHoldsShape())
        return;
    shape->lastError.clear();
    shape->RegenerateOutline();
    const QString error = shape->lastError;
    ui->lblError->setText(QStringLiteral("<font color='red'>Error: %1</font>").arg(error.toHtmlEscaped()));
    ui->lblError->setVisible(!error.isEmpty());
    ui->lblEvaluatedText->setText(evaluatedContentHtml(QString::fromUtf8(shape->ResolveContent())));
    updatePreviewImage();
    if (EditWindow* view = context.canvas())
        view->update();
}

void BarCodeWidget::updatePreviewImage()
{
    ui->lblPreview->clear();
    PathShape* symbol = shape ? shape->GetPath() : nullptr;
    if (!symbol)
        return;
    symbol->updateBounds();
    const Rect2 box = symbol->bounds;
    const double pixelsPerMm = previewDpi / 25.4;
    const QSize size(int(std::ceil(box.w * pixelsPerMm)), int(std::ceil(box.h * pixelsPerMm)));
    if (size.isEmpty() || qint64(size.width()) * size.height() > previewPixelLimit)
        return;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // y up as on the workspace; every closed outline filled, as it is cut.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(0, size.height());
        painter.scale(pixelsPerMm, -pixelsPerMm);
        painter.translate(-box.x, -box.y);
        QPainterPath outline = symbol->ToPainterPath();
        outline.setFillRule(Qt::WindingFill);
        painter.fillPath(symbol->transform.toQTransform().map(outline), Qt::black);
    }
    ui->lblPreview->setPixmap(QPixmap::fromImage(
        image.scaled(previewSide, previewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Option rows ---------------------------------------------------------------

int& BarCodeWidget::optionValue(int n)
{
    return n == 1 ? current.symbol.option1 : n == 2 ? current.symbol.option2 : current.symbol.option3;
}

void BarCodeWidget::clearOptionRows()
{
    for (QHBoxLayout* row : {ui->layOpt1, ui->layOpt2, ui->layOpt3}) {
        while (QLayoutItem* item = row->takeAt(0)) {
            delete item->widget();
            delete item;
        }
    }
    valueLabels.fill(nullptr);
}

void BarCodeWidget::showSections()
{
    clearOptionRows();
    for (int n = 1; n <= 3; ++n)
        if (typeInfo.option(n).enabled)
            addOptionRow(n, typeInfo.option(n));
}

void BarCodeWidget::addOptionRow(int n, const BarCodeOption& option)
{
    QHBoxLayout* row = n == 1 ? ui->layOpt1 : n == 2 ? ui->layOpt2 : ui->layOpt3;
    if (option.kind == BarCodeOption::Range && !option.values.isEmpty()) {
        auto* name = new QLabel(QStringLiteral("<b>%1</b>").arg(option.label.toHtmlEscaped()));
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setObjectName(QStringLiteral("slOpt%1").arg(n));
        slider->setRange(option.values.first(), option.values.last());
        const int value = optionValue(n);
        slider->setValue(value >= slider->minimum() && value <= slider->maximum() ? value : option.defaultValue);
        auto* valueLabel = new QLabel(option.valueText(slider->value()));
        valueLabels[size_t(n - 1)] = valueLabel;
        connect(slider, &QSlider::valueChanged, this, [this, n](int v) { setOptionValue(n, v); });
        for (QWidget* widget : {static_cast<QWidget*>(name), static_cast<QWidget*>(slider),
                                static_cast<QWidget*>(valueLabel)}) {
            row->addWidget(widget, 1);
            widget->show();
        }
    } else if (option.kind == BarCodeOption::OnOff && option.values.size() > 1) {
        auto* box = new QCheckBox(option.label);
        box->setObjectName(QStringLiteral("cbOpt%1").arg(n));
        box->setChecked(optionValue(n) == option.values.at(1));
        connect(box, &QCheckBox::clicked, this, [this, n](bool checked) { setOptionChecked(n, checked); });
        row->addWidget(box, 1);
        box->show();
    }
}

void BarCodeWidget::setOptionValue(int n, int value)
{
    optionValue(n) = value;
    if (QLabel* label = valueLabels[size_t(n - 1)])
        label->setText(typeInfo.option(n).valueText(value));
    applyIfLive();
    regenerate();
}

void BarCodeWidget::setOptionChecked(int n, bool checked)
{
    optionValue(n) = checked ? typeInfo.option(n).defaultValue : n == 1 ? -1 : 0;
    applyIfLive();
    regenerate();
}
