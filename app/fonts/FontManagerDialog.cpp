#include "fonts/FontManagerDialog.h"
#include "ui_FontManagerDialog.h"

#include "fonts/FontSortFilterModel.h"
#include "fonts/FontStandardItemModel.h"
#include "fonts/FontStyledItemDelegate.h"
#include "shapes/text/TextFont.h"
#include "theme/ThemeStyleSheets.h"

#include <QSignalBlocker>
#include <QTimer>

namespace {
constexpr int categoryRole = Qt::UserRole + 2;
constexpr int countRole = Qt::UserRole + 3;
constexpr int reselectWaitMs = 200;
} // namespace

FontManagerDialog::FontManagerDialog(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::FontManagerDialog>())
    , fonts(FontStandardItemModel::instance())
    , proxy(new FontSortFilterModel(this))
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ui->sidebarlist->setStyleSheet(appThemeStyleSheets().styleSheet(QStringLiteral("FontManagerCategory")));
    ui->mainlist->setStyleSheet(appThemeStyleSheets().styleSheet(QStringLiteral("FontManagerItem")));

    // Rows keep the model's order and a toggled row keeps its place until re-filtered.
    proxy->setSourceModel(fonts);
    proxy->setDynamicSortFilter(false);
    proxy->sort(-1);
    ui->mainlist->setModel(proxy);

    delegate = new FontStyledItemDelegate(ui->mainlist);
    ui->mainlist->setItemDelegate(delegate);
    connect(delegate, &FontStyledItemDelegate::favoriteToggled, this, &FontManagerDialog::on_favoriteToggled);
    connect(delegate, &FontStyledItemDelegate::activeToggled, this, &FontManagerDialog::on_activeToggled);
    connect(fonts, &FontStandardItemModel::fontModelModified, this, &FontManagerDialog::on_fontModelModified);
    ui->mainlist->setUniformItemSizes(false);
    ui->mainlist->setLayoutMode(QListView::SinglePass);

    setupFontList();
    proxy->setCategory(FontStandardItemModel::Active);
    ui->sidebarlist->setCurrentRow(3);
    updateCounts();
}

FontManagerDialog::~FontManagerDialog() = default;

void FontManagerDialog::showCount(QListWidgetItem* item, int category, int count)
{
    item->setData(countRole, count);
    item->setText(QStringLiteral("%1 (%2)").arg(FontStandardItemModel::categoryNames().value(category)).arg(count));
}

void FontManagerDialog::setupFontList()
{
    QListWidget* sidebar = ui->sidebarlist;
    const QMap<int, QString>& names = FontStandardItemModel::categoryNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        const bool shxOnly = it.key() == FontStandardItemModel::ShxCategory || it.key() == FontStandardItemModel::TrueType;
        if (shxOnly && !fonts->hasShxFonts())
            continue;
        auto* item = new QListWidgetItem(sidebar);
        item->setData(categoryRole, it.key());
        showCount(item, it.key(), 0);
    }
    sidebar->setViewMode(QListView::IconMode);
    sidebar->setMovement(QListView::Static);
    sidebar->setFocusPolicy(Qt::NoFocus);
    sidebar->setSelectionRectVisible(false);
    sidebar->setCurrentRow(3);
    connect(sidebar, &QListWidget::currentItemChanged, this, &FontManagerDialog::on_sidebarSelectionChanged);
}

void FontManagerDialog::updateCounts()
{
    QListWidget* sidebar = ui->sidebarlist;
    const QSignalBlocker quiet(sidebar);
    sidebar->setUpdatesEnabled(false);
    const QMap<int, int> counts = fonts->categoryCounts();
    for (int row = 0; row < sidebar->count(); ++row) {
        QListWidgetItem* item = sidebar->item(row);
        const int category = item->data(categoryRole).toInt();
        showCount(item, category, counts.value(category, 0));
    }
    sidebar->setUpdatesEnabled(true);
}

void FontManagerDialog::adjustCount(int category, int delta)
{
    QListWidget* sidebar = ui->sidebarlist;
    for (int row = 0; row < sidebar->count(); ++row) {
        QListWidgetItem* item = sidebar->item(row);
        if (item->data(categoryRole).toInt() != category)
            continue;
        const QSignalBlocker quiet(sidebar);
        sidebar->setUpdatesEnabled(false);
        showCount(item, category, std::max(0, item->data(countRole).toInt() + delta));
        sidebar->setUpdatesEnabled(true);
        return;
    }
}

void FontManagerDialog::selectIndex(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    QListView* list = ui->mainlist;
    list->setCurrentIndex(index);
    list->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    list->setFocus();
    list->scrollTo(index);
}

void FontManagerDialog::reselectRowLater(int row)
{
    auto* context = new QObject(this);
    auto reselect = [this, context, row] {
        context->deleteLater();
        if (proxy->rowCount() > 0)
            selectIndex(proxy->index(std::min(row, proxy->rowCount() - 1), 0));
    };
    connect(proxy, &QAbstractItemModel::layoutChanged, context, reselect);
    connect(proxy, &QAbstractItemModel::rowsInserted, context, reselect);
    connect(proxy, &QAbstractItemModel::rowsRemoved, context, reselect);
    QTimer::singleShot(reselectWaitMs, context, reselect);
}

void FontManagerDialog::toggle(const QModelIndex& index, quint32 bit)
{
    const QModelIndex source = proxy->mapToSource(index);
    if (!index.isValid() || !source.isValid())
        return;
    const auto flags = source.data(FontStandardItemModel::FlagsRole).value<quint32>();
    const bool favourite = flags & TextFont::Favourite;
    const bool hidden = flags & TextFont::Hidden;
    // A hidden font cannot become a favourite, and a favourite cannot be switched off.
    if ((bit == TextFont::Favourite && hidden && !favourite) || (bit == TextFont::Hidden && favourite && !hidden))
        return;
    const int shown = proxy->category();
    const bool live = bit == TextFont::Favourite
                          ? shown == FontStandardItemModel::Favorites
                          : shown == FontStandardItemModel::Active || shown == FontStandardItemModel::Inactive;
    const int row = index.row();
    {
        const QSignalBlocker quiet(live ? nullptr : proxy);
        fonts->toggleFontFlag(source, bit);
    }
    if (live)
        proxy->invalidate();
    if (bit == TextFont::Favourite) {
        adjustCount(FontStandardItemModel::Favorites, favourite ? -1 : +1);
    } else {
        adjustCount(FontStandardItemModel::Active, hidden ? +1 : -1);
        adjustCount(FontStandardItemModel::Inactive, hidden ? -1 : +1);
    }
    if (live)
        reselectRowLater(row);
    else
        selectIndex(proxy->index(row, 0));
    ui->mainlist->viewport()->update();
}

void FontManagerDialog::on_leSearch_textChanged(const QString& text)
{
    proxy->setSearchText(text);
}

void FontManagerDialog::on_sbFontScale_valueChanged(int value)
{
    delegate->setSampleScale(1.0 + std::clamp(value / 100.0, 0.1, 1.0));
    ui->mainlist->viewport()->update();
}

void FontManagerDialog::on_FontManagerDialog_finished(int)
{
    fonts->saveFontLists();
}

void FontManagerDialog::on_favoriteToggled(const QModelIndex& index)
{
    toggle(index, TextFont::Favourite);
}

void FontManagerDialog::on_activeToggled(const QModelIndex& index)
{
    toggle(index, TextFont::Hidden);
}

void FontManagerDialog::on_fontModelModified()
{
    ui->mainlist->viewport()->update();
    updateCounts();
}

void FontManagerDialog::on_sidebarSelectionChanged(QListWidgetItem* current, QListWidgetItem*)
{
    if (!current)
        return;
    proxy->setCategory(current->data(categoryRole).toInt());
    ui->mainlist->clearSelection();
}
