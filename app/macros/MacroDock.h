#pragma once

#include <QDockWidget>

class MachineSession;
class MacroWidget;

// The "Macros" dock: the current device's macro buttons (MacroWidget). The
// main window makes one and shows it, with the console, while the current
// driver takes text commands.
class MacroDock : public QDockWidget
{
    Q_OBJECT
public:
    explicit MacroDock(MachineSession& machine, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {320, 200}; }
    // The buttons follow the current device's macro list.
    void refreshMacros();
    MacroWidget* macroWidget() const { return widget; }

private:
    MacroWidget* widget = nullptr;
};
