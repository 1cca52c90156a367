#pragma once

#include <QVariantMap>
#include <QWidget>

class QGridLayout;
class QPushButton;

// One of the custom G-code page's tables of controller codes: the error or
// alarm numbers of the machine's firmware with a description each, which the
// stream's reply decoder shows for numbers it has no text of its own for.
// Rows are pairs of line edits named "ErrorCode"/"ErrorDesc" (or "Alarm...")
// and the row number from 1; the table always offers five empty rows more
// than it was filled with. GUI thread only.
class CustomCodeTable : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { Error, Alarm };

    CustomCodeTable(Kind kind, QWidget* parent);

    // Replaces the rows with the codes' numbered entries in ascending order
    // (keys that are not whole decimal numbers are left out; "7" and "07"
    // are one row), followed by five empty rows.
    void fill(const QVariantMap& codes);
    // Appends ten empty rows.
    void addRows();
    // The rows with a code, as typed, to their description; a later row
    // with the same code wins, rows without a code are left out.
    QVariantMap codes() const;

    int rowCount() const { return rows; }
    QPushButton* addButton() const { return moreButton; }

private:
    void appendRows(int count);
    QString rowName(const char* column, int row) const;

    Kind kind;
    QGridLayout* grid = nullptr;
    QWidget* container = nullptr;
    QPushButton* moreButton = nullptr;
    int rows = 0;
};
