#include "fonts/QTextOptions.h"
#include "ui_QTextOptions.h"

#include "fonts/QQVFontFamilyDelegate.h"

#include "context/AppContext.h"
#include "context/ProjectSession.h"
#include "prefs/Preferences.h"

#include "base/LaserEvent.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoChangeTextProperty.h"
#include "undo/UndoHistory.h"
#include "undo/UndoTextRenew.h"

#include <QEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QSignalBlocker>

#include <algorithm>

namespace {
using Kind = UndoChangeTextProperty::Kind;

// The text's field of a property kind.
float& floatField(TextShape& t, int kind)
{
    return kind == Kind::Height ? t.height : kind == Kind::LetterSpacing ? t.letterSpacing : t.lineSpacing;
}

bool& flagField(TextShape& t, int kind)
{
    switch (kind) {
    case Kind::Bold: return t.bold;
    case Kind::Italic: return t.italic;
    case Kind::Weld: return t.weld;
    case Kind::BendDistort: return t.bendDistort;
    case Kind::ForceCase: return t.forceUpperCase;
    default: return t.rightToLeft;
    }
}

qint32& intField(TextShape& t, int kind)
{
    return kind == Kind::AlignH ? t.alignH : kind == Kind::AlignV ? t.alignV : kind == Kind::Eval ? t.evalMode : t.variableOffset;
}

TextFont withKerning(TextFont f)
{
    f.font.setKerning(true);
    return f;
}

} // namespace

QTextOptions::QTextOptions(QWidget* parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::QTextOptions>())
{
    initFontIcons();
    ui->setupUi(this);
    ui->sbHeight->setUnits(QNumEntry::Millimetres);
    ui->sbHeight->setRange(0.01f, 2000.0f, 2.5f, 2, QNumEntry::Millimetres);
    ui->sbHeight->setRange(0.001f, 75.0f, 0.0625f, 4, QNumEntry::Inches);
    ui->sbLetterSpacing->setUnits(QNumEntry::Plain);
    ui->sbLetterSpacing->setRange(-50.0f, 150.0f, 1.0f, 2, QNumEntry::Plain);
    ui->sbLineSpacing->setUnits(QNumEntry::Plain);
    ui->sbLineSpacing->setRange(-100.0f, 300.0f, 2.5f, 2, QNumEntry::Plain);
    ui->sbHeight->setValueInUnits(25.0f, QNumEntry::Millimetres);
    ui->sbLetterSpacing->setValue(0.0f);
    ui->sbLineSpacing->setValue(0.0f);
    readControls();
    connect(ui->fcFont, &QQVFontComboBox::currentQVFontChanged, this, &QTextOptions::onCurrentFontChanged);
}

void QTextOptions::setContext(const AppContext& lent)
{
    context = &lent;
    if (const Preferences* prefs = context->preferences()) {
        ui->fcFont->setCurrentFont(prefs->DefaultFontName);
        height = prefs->DefaultFontHeight;
        ui->sbHeight->setValueInUnits(height, QNumEntry::Millimetres);
    }
    readControls();
}

bool QTextOptions::inchUnits() const
{
    Preferences* prefs = context ? context->preferences() : nullptr;
    return prefs && prefs->units() > 1;
}

bool QTextOptions::rtlEnabled() const
{
    const Preferences* prefs = context ? context->preferences() : nullptr;
    return prefs && prefs->EnableRTL;
}

void QTextOptions::push(UndoNode* command)
{
    if (context)
        context->undo().push(command);
    else
        delete command; // no project to record it in
}

QTextOptions::~QTextOptions() = default;

void QTextOptions::readControls()
{
    font = withKerning(ui->fcFont->currentFont());
    height = ui->sbHeight->valueInUnits(QNumEntry::Millimetres, false);
    letterSpacing = ui->sbLetterSpacing->currentValue();
    lineSpacing = ui->sbLineSpacing->currentValue();
    alignH = ui->cbHAlign->currentIndex();
    alignV = ui->cbVAlign->currentIndex();
    bold = ui->cbBold->isChecked();
    italic = ui->cbItalic->isChecked();
    weld = ui->cbWeld->isChecked();
    distort = ui->cbDistort->isChecked();
    rightToLeft = ui->cbRTL->isChecked();
    forceCase = ui->cbForceUpperCase->isChecked();
    evalType = ui->cbEvalType->currentIndex();
    variableOffset = ui->sbVariableOffset->value();
}

void QTextOptions::syncFromSelection()
{
    updating = true;
    ui->fcFont->setCurrentFont(font);
    ui->sbHeight->setValueInUnits(height, QNumEntry::Millimetres);
    ui->sbLetterSpacing->setValue(letterSpacing);
    ui->sbLineSpacing->setValue(lineSpacing);
    ui->cbHAlign->setCurrentIndex(alignH);
    ui->cbVAlign->setCurrentIndex(alignV);
    ui->cbBold->setChecked(bold);
    ui->cbItalic->setChecked(italic);
    ui->cbWeld->setChecked(weld);
    ui->cbDistort->setChecked(distort);
    ui->cbRTL->setChecked(rightToLeft);
    ui->cbForceUpperCase->setChecked(forceCase);
    ui->cbEvalType->setCurrentIndex(evalType);
    ui->sbVariableOffset->setValue(variableOffset);
    updating = false;

    const bool locked = std::any_of(attached.cbegin(), attached.cend(),
                                    [](const TextShape* t) { return t->stateFlags & ::Shape::Locked; });
    const bool onPath = std::any_of(attached.cbegin(), attached.cend(),
                                    [](const TextShape* t) { return t->AttachedShape() != nullptr; });
    const QList<QWidget*> controls{ui->fcFont,         ui->sbHeight,        ui->cbBold,         ui->cbForceUpperCase,
                                   ui->cbWeld,         ui->cbItalic,        ui->cbDistort,      ui->cbRTL,
                                   ui->sbLetterSpacing, ui->sbLineSpacing,  ui->cbHAlign,       ui->cbVAlign,
                                   ui->cbEvalType,     ui->sbVariableOffset};
    for (QWidget* control : controls)
        control->setEnabled(!locked);
    if (!locked) {
        ui->sbLineSpacing->setEnabled(!onPath);
        ui->cbBold->setEnabled(attached.isEmpty() || !attached.last()->font.isShx());
    }
    ui->cbRTL->setVisible(rtlEnabled());
}

void QTextOptions::copyFrom(const TextShape& text)
{
    font = withKerning(text.font);
    height = text.height;
    letterSpacing = text.letterSpacing;
    lineSpacing = text.lineSpacing;
    alignH = text.alignH;
    alignV = text.alignV;
    evalType = text.evalMode;
    bold = text.bold;
    italic = text.italic;
    weld = text.weld;
    distort = text.bendDistort;
    rightToLeft = text.rightToLeft;
    forceCase = text.forceUpperCase;
    variableOffset = text.variableOffset;
}

void QTextOptions::setTextShape(TextShape* text, bool undo)
{
    attached.clear();
    undoMode = undo;
    if (!text || text->useBackupPath) {
        setEnabled(false);
        return;
    }
    attached = {text};
    setEnabled(true);
    copyFrom(*text);
    syncFromSelection();
}

void QTextOptions::setTextShapes(const QList<::Shape*>& shapes)
{
    QList<TextShape*> texts;
    for (::Shape* s : shapes)
        if (auto* t = dynamic_cast<TextShape*>(s))
            texts.append(t);
    if (texts.size() < 2) {
        setTextShape(texts.value(0), true);
        return;
    }
    attached = texts;
    undoMode = true;
    setEnabled(true);
    copyFrom(*texts.first());
    syncFromSelection();
}

std::unique_ptr<TextShape> QTextOptions::createTextShape()
{
    auto text = std::make_unique<TextShape>();
    if (rtlEnabled())
        rightToLeft = QGuiApplication::inputMethod()->locale().textDirection() == Qt::RightToLeft;
    assignTextFont(text->font, font);
    text->height = height;
    text->letterSpacing = letterSpacing;
    text->lineSpacing = lineSpacing;
    text->alignH = alignH;
    text->alignV = alignV;
    text->bold = bold;
    text->italic = italic;
    text->weld = weld;
    text->bendDistort = distort;
    text->rightToLeft = rightToLeft;
    text->forceUpperCase = forceCase;
    text->variableOffset = variableOffset;
    text->evalMode = 0; // a new text is plain text whatever the panel shows
    return text;
}

void QTextOptions::setFontByName(const QString& family)
{
    ui->fcFont->setCurrentFont(family);
    font = withKerning(ui->fcFont->currentFont());
}

void QTextOptions::setHeight(float millimetres)
{
    height = millimetres;
}

void QTextOptions::updateUnits()
{
    ui->sbHeight->setUnits(inchUnits() ? QNumEntry::Inches : QNumEntry::Millimetres);
    syncFromSelection();
}

void QTextOptions::retranslate()
{
    updating = true;
    ui->retranslateUi(this);
    updating = false;
    syncFromSelection();
}

void QTextOptions::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(event);
}

void QTextOptions::applyToShapes()
{
    if (attached.isEmpty())
        return;
    for (TextShape* t : std::as_const(attached))
        renewText(t);
    if (!context)
        return;
    emit context->project().repaintRequested();
    emit context->project().transformsChanged();
}

void QTextOptions::changeInt(int kind, qint32 value)
{
    if (attached.isEmpty())
        return;
    if (undoMode) {
        push(new UndoChangeTextProperty(attached, value, kind));
        return;
    }
    for (TextShape* t : std::as_const(attached))
        intField(*t, kind) = value;
    applyToShapes();
}

void QTextOptions::changeFlag(int kind, bool value)
{
    if (attached.isEmpty())
        return;
    if (undoMode) {
        push(new UndoChangeTextProperty(attached, value, kind));
        return;
    }
    for (TextShape* t : std::as_const(attached))
        flagField(*t, kind) = value;
    applyToShapes();
}

// Enter in the entry (focus still there) applies the value again, even unchanged.
void QTextOptions::changeFloat(int kind, float value, QNumEntry* entry, float& stored)
{
    if (value == stored && !attached.isEmpty() && !entry->hasFocus())
        return;
    stored = value;
    const bool allHaveIt = std::all_of(attached.cbegin(), attached.cend(),
                                       [&](TextShape* t) { return floatField(*t, kind) == value; });
    if (attached.isEmpty() || allHaveIt)
        return;
    if (undoMode) {
        push(new UndoChangeTextProperty(attached, value, kind));
        return;
    }
    for (TextShape* t : std::as_const(attached))
        floatField(*t, kind) = value;
    applyToShapes();
}

void QTextOptions::fcFont_CurrentIndexChanged(int) {}

void QTextOptions::on_sbHeight_editingFinished()
{
    if (!updating)
        changeFloat(Kind::Height, ui->sbHeight->valueInUnits(QNumEntry::Millimetres, true), ui->sbHeight, height);
}

void QTextOptions::on_sbLetterSpacing_editingFinished()
{
    if (!updating)
        changeFloat(Kind::LetterSpacing, ui->sbLetterSpacing->commitText(true), ui->sbLetterSpacing, letterSpacing);
}

void QTextOptions::on_sbLineSpacing_editingFinished()
{
    if (!updating)
        changeFloat(Kind::LineSpacing, ui->sbLineSpacing->commitText(true), ui->sbLineSpacing, lineSpacing);
}

void QTextOptions::setIntProperty(int& stored, int kind, int value)
{
    if (updating)
        return;
    stored = value;
    changeInt(kind, value);
}

void QTextOptions::setFlagProperty(bool& stored, int kind, bool value)
{
    if (updating)
        return;
    stored = value;
    changeFlag(kind, value);
}

void QTextOptions::on_cbHAlign_currentIndexChanged(int index) { setIntProperty(alignH, Kind::AlignH, index); }
void QTextOptions::on_cbVAlign_currentIndexChanged(int index) { setIntProperty(alignV, Kind::AlignV, index); }
void QTextOptions::on_cbEvalType_currentIndexChanged(int index) { setIntProperty(evalType, Kind::Eval, index); }
void QTextOptions::on_sbVariableOffset_valueChanged(int value) { setIntProperty(variableOffset, Kind::VariableOffset, value); }
void QTextOptions::on_cbBold_clicked(bool checked) { setFlagProperty(bold, Kind::Bold, checked); }
void QTextOptions::on_cbItalic_clicked(bool checked) { setFlagProperty(italic, Kind::Italic, checked); }
void QTextOptions::on_cbWeld_clicked(bool checked) { setFlagProperty(weld, Kind::Weld, checked); }
void QTextOptions::on_cbDistort_clicked(bool checked) { setFlagProperty(distort, Kind::BendDistort, checked); }
void QTextOptions::on_cbRTL_clicked(bool checked) { setFlagProperty(rightToLeft, Kind::RightToLeft, checked); }
void QTextOptions::on_cbForceUpperCase_clicked(bool checked) { setFlagProperty(forceCase, Kind::ForceCase, checked); }

QList<TextShape*> QTextOptions::shapesWithOtherFont(const TextFont& than) const
{
    QList<TextShape*> differing;
    for (TextShape* t : attached)
        if (!sameFont(t->font, than))
            differing.append(t);
    return differing;
}

// The font into the attached texts: an undo step for those that differ, or
// written directly (the preview, and the texts of the Edit Text dialog).
void QTextOptions::changeFont(const TextFont& to, bool direct)
{
    const QList<TextShape*> differing = shapesWithOtherFont(to);
    if (differing.isEmpty())
        return;
    font = withKerning(to);
    if (!direct) {
        push(new UndoChangeTextProperty(differing, font));
        return;
    }
    for (TextShape* t : std::as_const(attached))
        assignTextFont(t->font, font);
    applyToShapes();
}

void QTextOptions::on_fcFont_highlighted(int index)
{
    if (index < 0 || updating)
        return;
    changeFont(ui->fcFont->highlightedFont(), popupOpen || !undoMode);
}

// The list opening starts a preview on the attached texts; its closing puts
// their fonts back (the chosen font then arrives as one change). With no text
// attached the panel's own font is kept.
void QTextOptions::on_fcFont_popupStateChanged(bool open)
{
    if (open && !popupOpen) {
        setTextEditingActive(true);
        savedFonts.clear();
        for (const TextShape* t : std::as_const(attached))
            savedFonts.append(t->font);
        savedFonts.prepend(font);
    } else if (!open && popupOpen) {
        setTextEditingActive(false);
        const TextFont own = savedFonts.value(0);
        for (qsizetype i = 0; i < attached.size() && i + 1 < savedFonts.size(); ++i)
            assignTextFont(attached[i]->font, savedFonts[i + 1]);
        font = attached.isEmpty() ? own : withKerning(savedFonts.value(1));
        applyToShapes();
        // The canvas takes the keys back, but a dialog's own panel leaves them in the dialog.
        if (context && window() == laserEventTarget())
            emit context->project().canvasFocusRequested();
    }
    popupOpen = open;
}

void QTextOptions::onCurrentFontChanged(const QVFont changed)
{
    if (updating || changed.family.isEmpty())
        return;
    const TextFont chosen = ui->fcFont->currentFont();
    const QList<TextShape*> differing = shapesWithOtherFont(chosen);
    font = withKerning(chosen);
    if (differing.isEmpty())
        return;
    if (undoMode) {
        push(new UndoChangeTextProperty(differing, font));
    } else {
        for (TextShape* t : std::as_const(attached))
            assignTextFont(t->font, font);
        applyToShapes();
    }
    syncFromSelection();
}
