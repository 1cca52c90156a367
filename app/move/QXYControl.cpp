#include "move/QXYControl.h"

#include "widgets/ClickableLabel.h"
#include "widgets/QNumEntry.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLineEdit>
#include <QScopedValueRollback>

#include <cmath>

namespace {
// A committed value closer than this to the last one is no change (mm).
constexpr float changeTolerance = 0.0005f;
constexpr float mmPerInch = 25.4f;
} // namespace

QXYControl::QXYControl(QWidget* parent, QXYControlChange* changeListener)
    : QWidget(parent), listener(changeListener)
{
    setObjectName(QStringLiteral("QXYControl"));
    resize(123, 37);
    setWindowTitle(QStringLiteral("XY Control"));
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(1);
    grid->setContentsMargins(2, 0, 0, 0);
    auto caption = [this](const char* name, const QString& text) {
        auto* label = new ClickableLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setText(text);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    auto entry = [this](const char* name) {
        auto* box = new QNumEntry(this);
        box->setObjectName(QLatin1String(name));
        box->setMinimumHeight(18);
        box->setKeyboardTracking(false);
        return box;
    };
    auto postfix = [this](const char* name) {
        auto* label = new ClickableLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        return label;
    };
    lblX = caption("lblX", QStringLiteral("X Label"));
    sbX = entry("sbX");
    lblXPostfix = postfix("lblXPostfix");
    lblY = caption("lblY", QStringLiteral("Y Label"));
    sbY = entry("sbY");
    lblYPostfix = postfix("lblYPostfix");
    grid->addWidget(lblX, 0, 0);
    grid->addWidget(sbX, 0, 1);
    grid->addWidget(lblXPostfix, 0, 2);
    grid->addWidget(lblY, 1, 0);
    grid->addWidget(sbY, 1, 1);
    grid->addWidget(lblYPostfix, 1, 2);
    setTabOrder(sbX, sbY);
    QMetaObject::connectSlotsByName(this);
    connect(lblX, &ClickableLabel::clicked, this, &QXYControl::XClicked);
    connect(lblXPostfix, &ClickableLabel::clicked, this, &QXYControl::XClicked);
    connect(lblY, &ClickableLabel::clicked, this, &QXYControl::YClicked);
    connect(lblYPostfix, &ClickableLabel::clicked, this, &QXYControl::YClicked);
}

void QXYControl::focusEntry(QNumEntry* entry)
{
    entry->setFocus(Qt::OtherFocusReason);
    entry->selectAll();
}

void QXYControl::XClicked() { focusEntry(sbX); }
void QXYControl::YClicked() { focusEntry(sbY); }

void QXYControl::commit(QNumEntry* entry, float& last, bool isX)
{
    if (updating || !listener)
        return;
    float value = entry->commitText(true);
    if (entry->units() == QNumEntry::Inches)
        value *= mmPerInch;
    if (std::fabs(value - last) <= changeTolerance)
        return;
    last = value;
    listener->xyControlChanged(this, isX, value);
}

void QXYControl::on_sbX_editingFinished() { commit(sbX, lastX, true); }
void QXYControl::on_sbY_editingFinished() { commit(sbY, lastY, false); }

void QXYControl::setRange(float min, float max, float step, int decimals, int unit)
{
    QScopedValueRollback guard(updating, true);
    sbX->setRange(min, max, step, decimals, unit);
    sbY->setRange(min, max, step, decimals, unit);
}

void QXYControl::setValues(float x, float y, int unit)
{
    QScopedValueRollback guard(updating, true);
    sbX->setValueInUnits(x, unit);
    sbY->setValueInUnits(y, unit);
    lastX = x;
    lastY = y;
}

void QXYControl::setValue(float value, int axis)
{
    QScopedValueRollback guard(updating, true);
    if (axis == 0) {
        sbX->setValue(value);
        lastX = value;
    } else {
        sbY->setValue(value);
        lastY = value;
    }
}

void QXYControl::setLabels(const QString& x, const QString& y)
{
    lblX->setText(x);
    lblY->setText(y);
}

void QXYControl::setPostfix(const QString& text)
{
    lblXPostfix->setText(text);
    lblYPostfix->setText(text);
}

void QXYControl::setUnits(bool inch)
{
    QScopedValueRollback guard(updating, true);
    const int unit = inch ? QNumEntry::Inches : QNumEntry::Millimetres;
    sbX->setUnits(unit);
    sbY->setUnits(unit);
    const QString text = inch ? QStringLiteral("in") : QStringLiteral("mm");
    lblXPostfix->setText(text);
    lblYPostfix->setText(text);
}

void QXYControl::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!firstShow)
        return;
    // Keep room for "mm" in the unit column whatever it shows now.
    const QFontMetrics metrics(font());
    const int width =
        lblXPostfix->width() - metrics.horizontalAdvance(lblXPostfix->text()) + metrics.horizontalAdvance(QStringLiteral("mm"));
    lblXPostfix->setMinimumWidth(width);
    lblYPostfix->setMinimumWidth(width);
    firstShow = false;
}
