#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class FontManagerDialog;
}
class FontSortFilterModel;
class FontStandardItemModel;
class FontStyledItemDelegate;
class QListWidgetItem;

// Browses every font in categories, searches by name, marks favourites and
// switches fonts off ("Inactive") or on. Marks change in the shared model at
// once; the stored lists follow when the dialog finishes.
class FontManagerDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FontManagerDialog(QWidget* parent = nullptr);
    ~FontManagerDialog() override;

    FontStyledItemDelegate* cardDelegate() const { return delegate; }
    FontSortFilterModel* filterModel() const { return proxy; }

public slots:
    void on_leSearch_textChanged(const QString& text);
    void on_sbFontScale_valueChanged(int value);
    void on_FontManagerDialog_finished(int result);

public:
    // Connected explicitly (no child of these names: the form's by-name binding
    // would warn about them as slots).
    void on_favoriteToggled(const QModelIndex& index);
    void on_activeToggled(const QModelIndex& index);
    void on_fontModelModified();
    void on_sidebarSelectionChanged(QListWidgetItem* current, QListWidgetItem* previous);

private:
    void setupFontList();
    void updateCounts();
    void adjustCount(int category, int delta);
    void selectIndex(const QModelIndex& index);
    void reselectRowLater(int row);
    // Flips one mark of the row: the favourite or the hidden bit.
    void toggle(const QModelIndex& index, quint32 bit);
    static void showCount(QListWidgetItem* item, int category, int count);

    std::unique_ptr<Ui::FontManagerDialog> ui;
    FontStandardItemModel* fonts;
    FontSortFilterModel* proxy;
    FontStyledItemDelegate* delegate;
};
