#pragma once

#include <QDoubleSpinBox>

// A decimal spin box that leaves the window's shortcuts working while it has
// the focus: it answers shortcut-override events itself, without claiming
// them, where its line edit would claim editing keys such as Ctrl+Z. Used in
// tool bars, whose fields must not take the program's undo and copy keys.
class QVSpinBox : public QDoubleSpinBox
{
public:
    using QDoubleSpinBox::QDoubleSpinBox;

protected:
    bool event(QEvent* event) override;
};
