#include "fonts/FontStandardItemModel.h"

#include "prefs/Preferences.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>

namespace {
constexpr int maxRecentFonts = 5;

// Whether the list holds exactly that family with the same SHX bit.
bool listHolds(const FontRecordList& list, const TextFont& font)
{
    return std::any_of(list.cbegin(), list.cend(), [&](const TextFont& f) {
        return f.family == font.family && f.isShx() == font.isShx();
    });
}

// Named and described by the family its font reports.
TextFont systemFontOf(const QString& listedFamily)
{
    TextFont f = TextFont::systemFont(listedFamily);
    f.description = f.family;
    return f;
}
} // namespace

const QMap<int, QString>& FontStandardItemModel::categoryNames()
{
    static const QMap<int, QString> names{
        {All, QStringLiteral("All")},          {Favorites, QStringLiteral("Favorites")},
        {Recent, QStringLiteral("Recent")},    {Active, QStringLiteral("Active")},
        {Inactive, QStringLiteral("Inactive")}, {ShxCategory, QStringLiteral("SHX")},
        {TrueType, QStringLiteral("True Type")},
    };
    return names;
}

bool FontStandardItemModel::inCategory(int category, quint32 flags)
{
    switch (category) {
    case All: return true;
    case Favorites: return flags & TextFont::Favourite;
    case Recent: return flags & TextFont::Recent;
    case Active: return !(flags & TextFont::Hidden);
    case Inactive: return flags & TextFont::Hidden;
    case ShxCategory: return flags & TextFont::Shx;
    case TrueType: return !(flags & TextFont::Shx);
    default: return false;
    }
}

FontStandardItemModel::FontStandardItemModel(QObject* parent)
    : QStandardItemModel(parent)
{
    connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, &FontStandardItemModel::on_fontDatabaseChanged);
}

FontStandardItemModel* FontStandardItemModel::instance()
{
    static FontStandardItemModel* ownHolder = nullptr;
    auto* holder = dynamic_cast<FontModelHolder*>(QCoreApplication::instance());
    FontStandardItemModel*& slot = holder ? holder->fontModelSlot() : ownHolder;
    if (!slot)
        slot = new FontStandardItemModel;
    return slot;
}

void FontStandardItemModel::setPreferences(Preferences* record)
{
    prefs = record;
}

TextFont FontStandardItemModel::fontForIndex(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    const auto flags = index.data(FlagsRole).value<quint32>();
    const QString family = index.data(Qt::DisplayRole).toString();
    const FontRegistry& registry = FontRegistry::instance();
    TextFont font = (flags & TextFont::Shx) ? registry.findShxFont(family) : registry.findSystemFont(family);
    font.flags = flags;
    return font;
}

// Rows stand in font order, but their flags carry marks the order never saw;
// so the search goes by family ignoring case and then looks at that family's rows.
QModelIndex FontStandardItemModel::indexOfFont(const TextFont& font) const
{
    int low = 0;
    int high = rowCount();
    while (low < high) {
        const int mid = (low + high) / 2;
        if (item(mid)->text().compare(font.family, Qt::CaseInsensitive) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    for (int row = low; row < rowCount() && item(row)->text().compare(font.family, Qt::CaseInsensitive) == 0; ++row) {
        const auto flags = item(row)->data(FlagsRole).value<quint32>();
        if (item(row)->text() == font.family && bool(flags & TextFont::Shx) == font.isShx())
            return index(row, 0);
    }
    return {};
}

void FontStandardItemModel::addRecentFont(const TextFont& font)
{
    const QModelIndex found = indexOfFont(font);
    if (!found.isValid())
        return;
    const auto flags = found.data(FlagsRole).value<quint32>();
    if (flags & TextFont::Recent)
        return;
    if (recentIndexes.size() >= maxRecentFonts) {
        while (!recentIndexes.isEmpty()) {
            const QPersistentModelIndex oldest = recentIndexes.takeFirst();
            const auto oldFlags = oldest.data(FlagsRole).value<quint32>();
            if (oldest.isValid() && (oldFlags & TextFont::Recent)) {
                itemFromIndex(oldest)->setData(oldFlags & ~quint32(TextFont::Recent), FlagsRole);
                break;
            }
        }
    }
    itemFromIndex(found)->setData(flags | TextFont::Recent, FlagsRole);
    recentIndexes.append(found);
    saveRecentFonts();
    emit fontModelModified();
}

void FontStandardItemModel::saveRecentFonts()
{
    if (!prefs)
        return;
    FontRecordList recents;
    for (const QPersistentModelIndex& index : std::as_const(recentIndexes))
        recents.append(fontForIndex(index));
    prefs->setFontRecents(recents);
}

QMap<int, QList<TextFont>> FontStandardItemModel::fontsByCategory() const
{
    QMap<int, QList<TextFont>> out;
    for (auto it = categoryNames().cbegin(); it != categoryNames().cend(); ++it)
        out.insert(it.key(), {});
    for (int row = 0; row < rowCount(); ++row) {
        const TextFont font = fontForIndex(index(row, 0));
        for (auto it = out.begin(); it != out.end(); ++it)
            if (inCategory(it.key(), font.flags))
                it->append(font);
    }
    return out;
}

QMap<int, int> FontStandardItemModel::categoryCounts() const
{
    QMap<int, int> counts;
    const QMap<int, QList<TextFont>> byCategory = fontsByCategory();
    for (auto it = byCategory.cbegin(); it != byCategory.cend(); ++it)
        counts.insert(it.key(), int(it->size()));
    return counts;
}

void FontStandardItemModel::toggleFontFlag(const QModelIndex& index, quint32 bit)
{
    if (!index.isValid() || (bit != TextFont::Favourite && bit != TextFont::Hidden))
        return;
    const auto flags = index.data(FlagsRole).value<quint32>();
    setData(index, flags ^ bit, FlagsRole);
}

void FontStandardItemModel::saveFontLists()
{
    if (prefs) {
        const QMap<int, QList<TextFont>> byCategory = fontsByCategory();
        prefs->setFontFavorites(byCategory.value(Favorites));
        prefs->setFontRecents(byCategory.value(Recent));
        prefs->setFontsHidden(byCategory.value(Inactive));
    }
    emit fontModelModified();
}

void FontStandardItemModel::on_fontDatabaseChanged()
{
    if (!prefs)
        return;
    clear();
    recentIndexes.clear();
    FontRegistry& registry = FontRegistry::instance();
    registry.clearSystemFonts();
    const auto system = QFontDatabase::WritingSystem(listedWritingSystem);
    for (const QString& family : QFontDatabase::families(system)) {
        if (QFontDatabase::isPrivateFamily(family) || !QFontDatabase::isSmoothlyScalable(family))
            continue;
        TextFont font = systemFontOf(family);
        // Families the database lists once per foundry report one family: one row.
        if (registry.findSystemFont(font.family).family == font.family)
            continue;
        if (prefs->isFontHidden(font))
            font.flags |= TextFont::Hidden;
        registry.addFont(font);
    }
    registry.sortFonts();

    FontRecordList favourites, recents, hidden;
    for (TextFont font : registry.fonts()) {
        if (listHolds(prefs->FontFavorites, font)) {
            font.flags |= TextFont::Favourite;
            favourites.append(font);
        }
        if (listHolds(prefs->FontRecents, font)) {
            font.flags |= TextFont::Recent;
            recents.append(font);
        }
        if (font.flags & TextFont::Hidden)
            hidden.append(font);
        auto* row = new QStandardItem(font.family);
        row->setData(font.flags, FlagsRole);
        row->setData(0, SpareRole);
        row->setToolTip(font.description);
        appendRow(row);
        if (font.flags & TextFont::Recent)
            recentIndexes.append(row->index());
    }
    shxFontsListed = registry.hasShxFonts();
    prefs->setFontFavorites(favourites);
    prefs->setFontRecents(recents);
    prefs->setFontsHidden(hidden);
    emit fontModelModified();
}
