#include "mainwindow/WindowStyleSheet.h"

QString windowStyleSheet()
{
    return QStringLiteral(R"(
QCheckBox::indicator, QGroupBox::indicator { width: 16px; height: 16px; }
QCheckBox::indicator:checked, QGroupBox::indicator:checked { image: url(:/res/icons/switch-on-128-g.png); }
QCheckBox::indicator:unchecked, QGroupBox::indicator:unchecked { image: url(:/res/icons/switch-off-128-r.png); }
QCheckBox::indicator:checked:disabled, QGroupBox::indicator:checked:disabled { image: url(:/res/icons/switch-on-128-disabled.png); }
QCheckBox::indicator:unchecked:disabled, QGroupBox::indicator:unchecked:disabled { image: url(:/res/icons/switch-off-128-disabled.png); }
QCheckBox { min-height: 1.25em; }
QDockWidget { color: white; }
QDockWidget::title {
    background: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 0, stop: 0 black, stop: 0.6 rgb(190, 50, 50), stop: 1 rgb(220, 120, 50));
    border: 1px solid rgb(100, 20, 20);
    padding-left: 2px;
}
)");
}
