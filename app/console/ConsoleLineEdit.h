#pragma once

#include <QLineEdit>
#include <QStringList>

// The console's entry line with a history of the commands entered, newest
// first and at most historyLimit of them; Up and Down browse it.
class ConsoleLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int historyLimit = 33;

    explicit ConsoleLineEdit(QWidget* parent = nullptr);

    const QStringList& history() const { return entries; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showEntry(int index);

    QStringList entries;
    int position = -1; // the history entry shown, -1 for none
};
