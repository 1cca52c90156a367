#pragma once

#include "shapes/text/TextFont.h"

#include <QList>
#include <QMap>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStandardItemModel>

class FontStandardItemModel;
class Preferences;

// The application object that keeps the shared font model (the program's
// QVApplication); with another application object (tests) the model keeps
// itself in a holder of its own.
class FontModelHolder
{
public:
    virtual ~FontModelHolder() = default;
    virtual FontStandardItemModel*& fontModelSlot() = 0;
};

// Every font the program can use, system and SHX fonts in font order, one row
// each, with the user's marks (favourite, recent, hidden). All font pickers and
// the font manager show this one shared model; it rebuilds the system side of
// the registry on each font-database change and keeps the preferences' three
// font lists ("FontFavorites", "FontRecents", "FontsHidden") in step.
class FontStandardItemModel : public QStandardItemModel
{
    Q_OBJECT
public:
    // Item data of a row besides display (family) and tool tip (description).
    enum Role { FlagsRole = Qt::UserRole + 1, SpareRole = Qt::UserRole + 2 };
    // The font manager's categories and what the filter keeps of each.
    enum Category {
        All = 0,
        Favorites = 1,
        Recent = 2,
        Active = 4,
        Inactive = 8,
        ShxCategory = 22,
        TrueType = 50,
    };
    static const QMap<int, QString>& categoryNames();
    // Whether a row of these flags belongs to the category (unknown: no).
    static bool inCategory(int category, quint32 flags);

    explicit FontStandardItemModel(QObject* parent = nullptr);
    // The shared model, created on first use; it lives for the rest of the run.
    static FontStandardItemModel* instance();
    // The record whose font lists the marks come from and go to (the main
    // window gives its own); without one the model lists and keeps nothing.
    void setPreferences(Preferences* prefs);

    TextFont fontForIndex(const QModelIndex& index) const;
    // The row of that family (exactly) with the same SHX bit; invalid if none.
    QModelIndex indexOfFont(const TextFont& font) const;
    // Marks the font as used: at most five recent fonts, the oldest losing its mark.
    void addRecentFont(const TextFont& font);
    void saveRecentFonts();
    QMap<int, QList<TextFont>> fontsByCategory() const;
    QMap<int, int> categoryCounts() const;
    // Flips the favourite or the hidden bit of a row (any other bit: nothing).
    void toggleFontFlag(const QModelIndex& index, quint32 bit);
    // The marks into the preferences' three lists.
    void saveFontLists();

    bool hasShxFonts() const { return shxFontsListed; }
    int writingSystem() const { return listedWritingSystem; }

signals:
    void fontModelModified();

public slots:
    void on_fontDatabaseChanged();

private:
    QPointer<Preferences> prefs;
    int listedWritingSystem = 0; // QFontDatabase::Any: every family, each with its own sample
    bool shxFontsListed = false;
    QList<QPersistentModelIndex> recentIndexes; // oldest first
};
