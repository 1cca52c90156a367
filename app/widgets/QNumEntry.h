#pragma once

#include <QAbstractSpinBox>
#include <QPointer>
#include <QString>

#include <memory>

class ExpressionEvaluator;

// The program's number box. It keeps its value as free text that the user
// may type with a unit word (12mm, 0.5in, 3') or as arithmetic (120/3+2), in
// the user's locale; the text is read only when editing finishes, on a step,
// or when the owner asks. Values are clamped to per-unit limits; a text that
// does not read as a finite number leaves the value as it was. Owners that
// follow the display units switch it to inches for the inch modes and hand
// values in millimetres through setValueInUnits / valueInUnits.
class QNumEntry : public QAbstractSpinBox
{
    Q_OBJECT
public:
    enum Units : int {
        Millimetres = 0,
        Inches = 1,
        Percent = 2, // metric limits; "%" in a text reads as a share of 100 mm
        Plain = 3,   // metric limits; no unit words, "%" is the remainder
    };
    struct UnitLimits {
        float minimum;
        float maximum;
        float step;
        int decimals;
    };

    explicit QNumEntry(QWidget* parent = nullptr);
    ~QNumEntry() override;

    // Clamps the value to the current limits and shows it (signals blocked).
    void setValue(float value);
    // Shows no number (no layer chosen) until a value is set or typed: a
    // change of units, limits or suffix meanwhile shows none either.
    void clear() override;
    // Reads the text into the value and returns it; with reformat the text
    // becomes the formatted value (a text with "%" only while
    // reformatPercentText is set).
    float commitText(bool reformat);
    void setSuffix(const QString& suffix);
    QString suffixText() const { return suffix; }
    // Reads a text as this entry would; false when it is not a finite number.
    bool evaluate(const QString& text, float& result) const;
    // Rewrites locale separators and unit words into parser syntax.
    void normalizeExpression(QString& text) const;

    // Limits of a unit set: 0 and 3 the metric limits, 1 the inch limits,
    // 2 none.
    void setRange(float minimum, float maximum, float step, int decimals, int unitSet);
    // Switches the unit mode, converting the value between millimetres and
    // inches; a given suffix replaces the current one.
    void setUnits(int mode, const QString* newSuffix = nullptr);
    // Shows a value given in a unit; a percentage in a length mode shows as
    // a percentage with one decimal.
    void setValueInUnits(float value, int unit);
    // The value in the wanted unit; for Percent the typed percentage, or -1
    // when the text holds no "%".
    float valueInUnits(int unit, bool reformat);
    void updateMinimumWidth(int unitSet);
    void updateUnitFactors();

    int units() const { return unitMode; }
    float currentValue() const { return value; }
    bool hasCurrentValue() const { return hasValue; }
    const UnitLimits& limits() const;

    void setReformatPercentText(bool on) { reformatPercentText = on; }
    void setKeepMinimumWidth(bool on) { keepMinimumWidth = on; }
    void setShortcutOverrideResult(bool result) { shortcutOverrideResult = result; }
    // The widget Shift+Tab moves to (not owned).
    void setBackTabTarget(QWidget* target) { backTabTarget = target; }

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

signals:
    void textChanged(const QString& text);

protected:
    bool event(QEvent* event) override;
    StepEnabled stepEnabled() const override;

private slots:
    void lineEdit_textChanged(const QString& text);
    void lineEdit_updateValueAfterEdit();

private:
    QString formatted(float shown) const;
    // Both percent factors are 1 while it lives, so "%" reads as a plain
    // percentage.
    class PlainPercentScope
    {
    public:
        explicit PlainPercentScope(QNumEntry& entry);
        ~PlainPercentScope();

    private:
        QNumEntry& entry;
        double metric;
        double other;
    };

    bool reformatPercentText = true;
    UnitLimits metricLimits{0.0f, 10000000.0f, 1.0f, 2};
    UnitLimits inchLimits{0.0f, 1000000.0f, 0.0625f, 4};
    float value = 0.0f;
    bool hasValue = false;
    bool cleared = false; // by clear(), until the next value
    bool keepMinimumWidth = false;
    bool shortcutOverrideResult = false;
    int unitMode = Millimetres;
    // One unit of each word in the current display unit.
    double factorM = 1.0;
    double factorC = 10.0;
    double factorI = 25.4;
    double factorF = 304.8;
    double percentFactorMetric = 1.0;
    double percentFactorOther = 1.0 / 25.4;
    QString suffix;
    QPointer<QWidget> backTabTarget;
    std::unique_ptr<ExpressionEvaluator> evaluator;
};
