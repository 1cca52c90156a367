#include "widgets/QNumEntry.h"

#include "widgets/ExpressionEvaluator.h"
#include "widgets/NumberLocale.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <cmath>

namespace {
using namespace Qt::Literals::StringLiterals;

constexpr double mmPerInch = 25.4;
constexpr float changeTolerance = 1e-7f;
// The one-letter variables the unit words become.
constexpr QLatin1StringView unitVariables = "mcifp"_L1;

// Unit words in the order they are rewritten; case-sensitive.
constexpr std::pair<QLatin1StringView, QLatin1StringView> unitWords[] = {
    {"mm"_L1, "*m"_L1}, {"cm"_L1, "*c"_L1}, {"ft"_L1, "*f"_L1},
    {"'"_L1, "*f"_L1},  {"\""_L1, "*i"_L1}, {"%"_L1, "*p"_L1},
};

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Locale separators to the parser's: the decimal point becomes '.', a group
// separator between two digits ','.
void normalizeSeparators(QString& text, const NumberSeparators& separators)
{
    if (separators.decimalPoint == u'.' && separators.groupSeparator == u',')
        return;
    for (qsizetype k = 0; k < text.size(); ++k) {
        if (text[k] == separators.decimalPoint)
            text[k] = u'.';
        else if (text[k] == separators.groupSeparator && k > 0 && k + 1 < text.size() && isDigit(text[k - 1]) &&
                 isDigit(text[k + 1]))
            text[k] = u',';
    }
}

// "in" as a unit: not at the start of a search and not inside a word.
void rewriteInches(QString& text)
{
    qsizetype start = 0;
    for (;;) {
        const qsizetype at = text.indexOf("in"_L1, start);
        if (at < 0)
            return;
        if (at > start && !text[at - 1].isLetter())
            text.replace(at, 2, "*i"_L1);
        start = at + 2;
    }
}

// "5cmm" becomes "5c*m": two unit variables joined by the inserted '*'.
bool hasDoubledUnit(const QString& text)
{
    for (qsizetype k = 2; k < text.size(); ++k)
        if (text[k - 1] == u'*' && unitVariables.contains(text[k - 2]) && unitVariables.contains(text[k]))
            return true;
    return false;
}

bool isLatin1(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 0xff)
            return false;
    return true;
}
} // namespace

QNumEntry::QNumEntry(QWidget* parent)
    : QAbstractSpinBox(parent)
    , evaluator(std::make_unique<ExpressionEvaluator>())
{
    setKeyboardTracking(false);
    connect(lineEdit(), &QLineEdit::textChanged, this, &QNumEntry::lineEdit_textChanged);
    connect(lineEdit(), &QLineEdit::editingFinished, this, &QNumEntry::lineEdit_updateValueAfterEdit);
    connect(lineEdit(), &QLineEdit::returnPressed, this, &QNumEntry::lineEdit_updateValueAfterEdit);
}

QNumEntry::~QNumEntry() = default;

const QNumEntry::UnitLimits& QNumEntry::limits() const
{
    return unitMode == Inches ? inchLimits : metricLimits;
}

QString QNumEntry::formatted(float shown) const
{
    QString text = QLocale().toString(double(shown), 'f', limits().decimals);
    return text + suffix;
}

void QNumEntry::clear()
{
    QAbstractSpinBox::clear();
    cleared = true;
}

void QNumEntry::setValue(float newValue)
{
    cleared = false;
    const QSignalBlocker blocker(this);
    const UnitLimits& lim = limits();
    value = qBound(lim.minimum, newValue, lim.maximum);
    hasValue = true;
    lineEdit()->setText(formatted(value));
}

float QNumEntry::commitText(bool reformat)
{
    const QString text = lineEdit()->text();
    // Untouched, the text stands for the value it was made from: read back,
    // its rounding would change it (0.1 mm shown as 0.0039 in is 0.09906 mm).
    if (hasValue && text == formatted(value))
        return value;
    hasValue = false;
    float result = 0.0f;
    if (!evaluate(text, result))
        return value;
    value = result;
    hasValue = true;
    cleared = false;
    const UnitLimits& lim = limits();
    const float clamped = qBound(lim.minimum, result, lim.maximum);
    if (reformat) {
        const QString shown = formatted(clamped);
        if (text != shown && (!text.contains(u'%') || reformatPercentText))
            lineEdit()->setText(shown);
    }
    if (std::fabs(clamped - value) > changeTolerance)
        value = clamped;
    return value;
}

void QNumEntry::setSuffix(const QString& newSuffix)
{
    suffix = newSuffix;
    if (!cleared)
        setValue(value);
    if (!keepMinimumWidth)
        updateMinimumWidth(unitMode);
}

void QNumEntry::normalizeExpression(QString& text) const
{
    normalizeSeparators(text, localeNumberSeparators());
    if (unitMode != Plain) {
        for (const auto& [word, variable] : unitWords)
            text.replace(word, variable);
        rewriteInches(text);
    }
    text.remove(u',');
}

bool QNumEntry::evaluate(const QString& text, float& result) const
{
    QString expression = text;
    normalizeExpression(expression);
    if (hasDoubledUnit(expression) || !isLatin1(expression))
        return false;
    evaluator->setVariable('m', factorM);
    evaluator->setVariable('c', factorC);
    evaluator->setVariable('i', factorI);
    evaluator->setVariable('f', factorF);
    evaluator->setVariable('p', unitMode == Millimetres ? percentFactorMetric : percentFactorOther);
    double evaluated = 0.0;
    if (!evaluator->evaluate(expression.toLatin1(), evaluated))
        return false;
    // 0/0, 1/0 and overflows would reach settings and jobs as NaN or infinity.
    const float narrowed = float(evaluated);
    if (!std::isfinite(narrowed))
        return false;
    result = narrowed;
    return true;
}

QNumEntry::PlainPercentScope::PlainPercentScope(QNumEntry& owner)
    : entry(owner)
    , metric(owner.percentFactorMetric)
    , other(owner.percentFactorOther)
{
    entry.percentFactorMetric = 1.0;
    entry.percentFactorOther = 1.0;
}

QNumEntry::PlainPercentScope::~PlainPercentScope()
{
    entry.percentFactorMetric = metric;
    entry.percentFactorOther = other;
}

void QNumEntry::stepBy(int steps)
{
    const QString text = lineEdit()->text();
    float typed = 0.0f;
    if (!text.contains(u'%')) {
        if (!evaluate(text, typed))
            return;
        const UnitLimits& lim = limits();
        setValue(qBound(lim.minimum, typed + float(steps) * lim.step, lim.maximum));
    } else {
        const PlainPercentScope percent(*this);
        if (!evaluate(text, typed))
            return;
        setValueInUnits(qBound(0.0f, typed + float(steps), 100.0f), Percent);
    }
    emit editingFinished();
}

QAbstractSpinBox::StepEnabled QNumEntry::stepEnabled() const
{
    float typed = 0.0f;
    if (!evaluate(lineEdit()->text(), typed))
        return StepNone;
    StepEnabled flags = StepNone;
    if (typed > limits().minimum)
        flags |= StepDownEnabled;
    if (typed < limits().maximum)
        flags |= StepUpEnabled;
    return flags;
}

QValidator::State QNumEntry::validate(QString&, int&) const
{
    return QValidator::Acceptable; // anything may be typed; the commit decides
}

void QNumEntry::fixup(QString&) const {}

bool QNumEntry::event(QEvent* e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Backtab && backTabTarget) {
        backTabTarget->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (e->type() == QEvent::ShortcutOverride)
        return shortcutOverrideResult;
    return QAbstractSpinBox::event(e);
}

void QNumEntry::lineEdit_textChanged(const QString& text)
{
    emit textChanged(text);
}

void QNumEntry::lineEdit_updateValueAfterEdit()
{
    commitText(true);
    emit editingFinished();
}

void QNumEntry::setRange(float minimum, float maximum, float step, int decimals, int unitSet)
{
    const UnitLimits limitsOfSet{minimum, maximum, step, decimals};
    if (unitSet == Millimetres || unitSet == Plain)
        metricLimits = limitsOfSet;
    else if (unitSet == Inches)
        inchLimits = limitsOfSet;
    if (!keepMinimumWidth)
        updateMinimumWidth(unitSet);
}

void QNumEntry::setUnits(int mode, const QString* newSuffix)
{
    updateMinimumWidth(mode);
    float shown = value;
    if (mode != unitMode) {
        if (unitMode != Plain && mode != Plain) {
            shown = commitText(false);
            shown = unitMode != Millimetres ? float(shown * mmPerInch) : float(shown / mmPerInch);
        }
        unitMode = mode;
        updateUnitFactors();
    }
    if (newSuffix)
        suffix = *newSuffix;
    if (cleared)
        value = shown; // in the new units, shown once a value is written
    else
        setValue(shown);
}

void QNumEntry::setValueInUnits(float shown, int unit)
{
    if (unit != unitMode && unit != Plain && unitMode != Plain) {
        if (unit == Millimetres) {
            shown = float(shown / mmPerInch);
        } else if (unit == Inches) {
            shown = float(shown * mmPerInch);
        } else if (unit == Percent && shown >= 0.0f) {
            const QSignalBlocker blocker(this);
            value = qBound(0.0f, shown, 100.0f);
            hasValue = true;
            cleared = false;
            lineEdit()->setText(QLocale().toString(double(value), 'f', 1) + u'%');
            return;
        }
    }
    setValue(shown);
}

float QNumEntry::valueInUnits(int unit, bool reformat)
{
    if (unit == Percent) {
        if (!lineEdit()->text().contains(u'%'))
            return -1.0f;
        const PlainPercentScope percent(*this);
        return commitText(reformat);
    }
    const float typed = commitText(reformat);
    if (unitMode != Plain && unit != unitMode && unit != Plain) {
        if (unitMode == Millimetres)
            return float(typed / mmPerInch);
        if (unitMode == Inches)
            return float(typed * mmPerInch);
    }
    return typed;
}

void QNumEntry::updateMinimumWidth(int unitSet)
{
    QString low;
    QString high;
    if (unitSet != Percent) {
        const UnitLimits& lim = unitSet == Inches ? inchLimits : metricLimits;
        low = QString::number(double(lim.minimum), 'f', lim.decimals);
        high = QString::number(double(lim.maximum), 'f', lim.decimals);
    }
    const QFontMetrics metrics(lineEdit()->font());
    const int contentWidth =
        std::max(metrics.horizontalAdvance(low + suffix), metrics.horizontalAdvance(high + suffix)) + 4;
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QSize size = style()->sizeFromContents(QStyle::CT_SpinBox, &option,
                                                 QSize(contentWidth, lineEdit()->sizeHint().height()), this);
    setMinimumWidth(size.width());
}

void QNumEntry::updateUnitFactors()
{
    if (unitMode == Millimetres) {
        factorM = 1.0;
        factorC = 10.0;
        factorI = mmPerInch;
        factorF = 12.0 * mmPerInch;
    } else if (unitMode == Inches) {
        factorM = 1.0 / mmPerInch;
        factorC = 10.0 / mmPerInch;
        factorI = 1.0;
        factorF = 12.0;
    }
    percentFactorMetric = 1.0;
    percentFactorOther = 1.0 / mmPerInch;
}
