#include "widgets/EditedControls.h"

#include "widgets/QNumEntry.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>

void EditedControls::watch(QWidget* control)
{
    const auto marker = [this, control] { mark(control); };
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        connect(button, &QAbstractButton::toggled, this, marker);
    else if (auto* slider = qobject_cast<QAbstractSlider*>(control))
        connect(slider, &QAbstractSlider::valueChanged, this, marker);
    else if (auto* box = qobject_cast<QDoubleSpinBox*>(control))
        connect(box, &QDoubleSpinBox::valueChanged, this, marker);
    else if (auto* intBox = qobject_cast<QSpinBox*>(control))
        connect(intBox, &QSpinBox::valueChanged, this, marker);
    else if (auto* entry = qobject_cast<QNumEntry*>(control))
        connect(entry, &QNumEntry::textChanged, this, marker);
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        connect(combo, &QComboBox::currentIndexChanged, this, marker);
    else
        Q_ASSERT_X(false, "EditedControls::watch", "a control kind without a change signal");
}

void EditedControls::watch(std::initializer_list<QWidget*> controls)
{
    for (QWidget* control : controls)
        watch(control);
}

bool EditedControls::anyEdited(std::initializer_list<const QWidget*> controls) const
{
    for (const QWidget* control : controls) {
        if (isEdited(control))
            return true;
    }
    return false;
}

void EditedControls::mark(const QWidget* control)
{
    if (quietDepth == 0)
        edited.insert(control);
}
