#include "widgets/StoredValue.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The tool tip the box had before its widened range was noted in it.
constexpr char storedValueOwnToolTip[] = "storedValueOwnToolTip";

// A bound as the box writes its numbers (its textFromValue is not public).
QString boundText(const QAbstractSpinBox& box, const QString& number)
{
    return box.isGroupSeparatorShown() ? number : QString(number).remove(box.locale().groupSeparator());
}

QString boundText(const QDoubleSpinBox& box, double bound)
{
    return boundText(box, box.locale().toString(bound, 'f', box.decimals()));
}

QString boundText(const QSpinBox& box, int bound)
{
    return boundText(box, box.locale().toString(bound));
}

template <typename Box, typename Number>
void widenToTakeStored(Box& box, Number value)
{
    if (value >= box.minimum() && value <= box.maximum())
        return;
    // The first widening notes the usual range; a later one keeps that note.
    if (!box.property(storedValueOwnToolTip).isValid()) {
        const QString own = box.toolTip();
        const QString note = QCoreApplication::translate("StoredValue", "The stored value lies outside the usual "
                                                                        "range, %1 to %2; it is kept until you change it.")
                                 .arg(boundText(box, box.minimum()), boundText(box, box.maximum()));
        box.setProperty(storedValueOwnToolTip, own);
        box.setToolTip(own.isEmpty() ? note : own + QStringLiteral("\n") + note);
    }
    box.setRange(std::min(value, box.minimum()), std::max(value, box.maximum()));
}

} // namespace

void showStoredValue(QDoubleSpinBox& box, double value)
{
    if (std::isfinite(value))
        widenToTakeStored(box, value);
    box.setValue(value);
}

void showStoredValue(QSpinBox& box, double value)
{
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    const int whole = std::isnan(value) ? box.value() : int(std::trunc(std::clamp(value, lowest, highest)));
    widenToTakeStored(box, whole);
    box.setValue(whole);
}
