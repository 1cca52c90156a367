#pragma once

#include <QDialog>

class AppContext;
class Core_MachineControl;
class QAction;
class QPushButton;
class QStackedWidget;

// The print-and-cut wizard: set the first target, set the second (with a jog
// towards the selected shape), then align the output scaled or unscaled. It
// keeps no state: each button triggers the window's own print-and-cut command
// and the page follows the validity of the program's target record.
class PnCDialog : public QDialog
{
    Q_OBJECT
public:
    // The window's print-and-cut commands the buttons trigger.
    struct Commands {
        QAction* setFirst = nullptr;
        QAction* setSecond = nullptr;
        QAction* alignScaled = nullptr;
        QAction* alignUnscaled = nullptr;
        QAction* reset = nullptr;
    };

    PnCDialog(AppContext& context, Core_MachineControl& control, const Commands& commands, QWidget* parent = nullptr);

    // 0: first target, 1: second target, 2: alignment.
    int page() const;
    // The page of the targets' validity (only the second valid changes nothing).
    void updatePage();

private slots:
    void on_pbSetFirst_clicked();
    void on_pbSetSecond_clicked();
    void on_pbAlignOutput_clicked(bool checked);
    void on_pbAlignOutputNoSC_clicked(bool checked);
    void on_pbReset_clicked();
    void on_pbJogToSel_clicked();

private:
    QWidget* makePage(const char* name, const QList<QWidget*>& columns);
    QWidget* makeColumn(const QString& picture, const QString& text, QPushButton* button);
    QPushButton* makeButton(const char* name, const QString& text);
    static void trigger(QAction* action);

    AppContext& context;
    Core_MachineControl& control;
    Commands commands;
    QStackedWidget* pages;
    QPushButton* setFirst;
    QPushButton* setSecond;
};
