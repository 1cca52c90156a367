#include "fonts/QQVFontComboBox.h"

#include "fonts/FontManagerDialog.h"
#include "fonts/FontStandardItemModel.h"
#include "fonts/QQVFontFamilyDelegate.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSignalBlocker>
#include <QWheelEvent>

bool sameFont(const TextFont& a, const TextFont& b)
{
    return a.flags == b.flags && a.family == b.family;
}

QQVFontComboBox::QQVFontComboBox(QWidget* parent)
    : QComboBox(parent)
    , fonts(FontStandardItemModel::instance())
{
    qRegisterMetaType<QVFont>("QVFont");
    chosen.font = font();
    chosen.family = chosen.font.family();
    chosen.description = chosen.family;
    setEditable(true);
    setItemDelegate(new QQVFontFamilyDelegate(this));
    if (auto* list = qobject_cast<QListView*>(view())) {
        list->setUniformItemSizes(true);
        list->setLayoutMode(QListView::Batched);
    }
    connect(this, &QComboBox::currentIndexChanged, this, &QQVFontComboBox::onCurrentIndexChanged);
    connect(this, qOverload<int>(&QComboBox::highlighted), this, &QQVFontComboBox::onHighlighted);
    connect(fonts, &FontStandardItemModel::fontModelModified, this, &QQVFontComboBox::_q_updateModel);
    connect(lineEdit(), &QLineEdit::editingFinished, this, &QQVFontComboBox::onEditingFinished);
    setMaxVisibleItems(20);
    updatesSuppressed = false;
}

void QQVFontComboBox::showPopup()
{
    emit popupStateChanged(true);
    QComboBox::showPopup();
}

void QQVFontComboBox::hidePopup()
{
    QComboBox::hidePopup();
    emit popupStateChanged(false);
}

void QQVFontComboBox::setCurrentFont(const QVFont font)
{
    if ((font.flags == 0 && font.family.isEmpty()) || sameFont(font, chosen))
        return;
    chosen = font;
    _q_updateModel();
    emit currentQVFontChanged(chosen);
}

void QQVFontComboBox::setCurrentFont(const QString& family)
{
    const FontRegistry& registry = FontRegistry::instance();
    if (registry.hasFont(family))
        setCurrentFont(registry.findFont(family));
}

void QQVFontComboBox::addSection(const QString& header, const QList<TextFont>& list, bool withToolTips)
{
    headerRows.append(count());
    addItem(header, int(TextFont::SectionHeader));
    for (const TextFont& f : list) {
        const int row = count();
        addItem(f.family, f.flags);
        setItemData(row, f.family, FamilyRole);
        if (withToolTips)
            setItemData(row, f.description, Qt::ToolTipRole);
    }
}

void QQVFontComboBox::_q_updateModel()
{
    if (updateDepth > 0 || updatesSuppressed)
        return;
    const QSignalBlocker quiet(this);
    ++updateDepth;
    clear();
    headerRows.clear();
    const QMap<int, QList<TextFont>> byCategory = fonts->fontsByCategory();
    const QList<TextFont> favourites = byCategory.value(FontStandardItemModel::Favorites);
    const QList<TextFont> recents = byCategory.value(FontStandardItemModel::Recent);
    if (!favourites.isEmpty())
        addSection(tr("Favorite"), favourites, false);
    if (!recents.isEmpty())
        addSection(tr("Recent"), recents, false);
    addSection(tr("All Fonts"), byCategory.value(FontStandardItemModel::All), true);

    int select = 0;
    const int recentHeader = recents.isEmpty() ? -1 : headerRows.value(favourites.isEmpty() ? 0 : 1);
    const int allHeader = headerRows.last();
    for (int row = 0; row < count() && select == 0; ++row) {
        const bool isRecent = recentHeader >= 0 && row > recentHeader && row < allHeader;
        if (!isRecent && !headerRows.contains(row) && itemData(row, FamilyRole).toString() == chosen.family)
            select = row;
    }
    setCurrentIndex(select);
    lastIndex = select;
    --updateDepth;
}

TextFont QQVFontComboBox::fontAt(int index) const
{
    const auto flags = itemData(index).value<quint32>();
    if (index < 0 || (flags & TextFont::SectionHeader))
        return {};
    const QString family = itemData(index, FamilyRole).toString();
    const FontRegistry& registry = FontRegistry::instance();
    return (flags & TextFont::Shx) ? registry.findShxFont(family) : registry.findSystemFont(family);
}

void QQVFontComboBox::moveQuietly(int index)
{
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);
}

void QQVFontComboBox::onCurrentIndexChanged(int index)
{
    if (headerRows.contains(index) && direction == 0) {
        moveQuietly(lastIndex);
        index = lastIndex;
    }
    const TextFont found = fontAt(index);
    if (!found.isNull() && !sameFont(found, chosen)) {
        chosen = found;
        highlightedEntry = found;
        lastIndex = index;
    } else {
        // A header, or the current font again (from another section): step on
        // in the key's direction, else back to the entry chosen before.
        int target = lastIndex;
        if (direction < 0 && index > 1)
            target = index - 1;
        else if (direction > 0 && index < count() - 1)
            target = index + 1;
        moveQuietly(target);
        chosen = fontAt(target);
        highlightedEntry = chosen;
        lastIndex = target;
    }
    direction = 0;
    emit currentQVFontChanged(chosen);
}

void QQVFontComboBox::onHighlighted(int index)
{
    const TextFont found = fontAt(index);
    if (found.isNull() || sameFont(found, highlightedEntry))
        return;
    highlightedEntry = found;
    emit highlighted(index); // once more, now that highlightedFont is this entry's

}

void QQVFontComboBox::onEditingFinished()
{
    if (lineEdit()->text() != chosen.family) {
        lineEdit()->setText(chosen.family);
        lineEdit()->setEnabled(true);
    }
}

void QQVFontComboBox::step(int by)
{
    direction = by;
    const int target = std::max(1, std::min(count() - 1, currentIndex() + direction));
    if (target != currentIndex()) {
        moveQuietly(target);
        onCurrentIndexChanged(target);
    }
}

void QQVFontComboBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up)
        step(-1);
    else if (event->key() == Qt::Key_Down)
        step(+1);
    else
        return QComboBox::keyPressEvent(event);
    event->accept();
}

void QQVFontComboBox::wheelEvent(QWheelEvent* event)
{
    const int dy = event->angleDelta().y();
    int by = direction;
    if (dy != 0)
        by = (dy > 0) != event->inverted() ? -1 : +1;
    step(by);
    event->accept();
}

void QQVFontComboBox::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = lineEdit()->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    QAction* manage = menu->addAction(tr("Open Font Manager..."));
    menu->addSeparator();
    connect(manage, &QAction::triggered, this, [this] {
        FontManagerDialog dialog(this);
        dialog.exec();
        _q_updateModel();
    });
    menu->popup(event->globalPos());
    event->accept();
}
