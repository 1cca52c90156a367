#pragma once

#include "prefs/PreferenceFields.h"
#include "prefs/Preferences.h"

#include <QJsonArray>
#include <QStringList>

#include <gtest/gtest.h>

#include <type_traits>

// Gives every plain stored field of the record a value different from the
// one it had (and from every other field's), and the lists and other stored
// values some content. Drag handles are kept, so SaveDragHandleStates is on.
inline void changeEveryStoredField(Preferences& prefs)
{
    int n = 0;
    for (const PreferenceField& field : preferenceFields()) {
        ++n;
        std::visit(
            [&](auto member) {
                auto& value = prefs.*member;
                using T = std::remove_reference_t<decltype(value)>;
                if constexpr (std::is_same_v<T, bool>)
                    value = !value;
                else if constexpr (std::is_same_v<T, int>)
                    value += 7 + n;
                else if constexpr (std::is_same_v<T, float>)
                    value += 1.5f + 0.25f * float(n);
                else
                    value = QStringLiteral("value of ") + QString(field.key);
            },
            field.member);
    }
    prefs.SaveDragHandleStates = true;
    prefs.LastLibraryPath.clear(); // reading moves it into MaterialLibraries
    prefs.MaterialLibraries = {QStringLiteral("/libs/a.clb"), QStringLiteral("/libs/b.clb")};
    prefs.ArtLibraries = {QStringLiteral("/art/one.qvart")};
    prefs.RecentFiles = {QStringLiteral("/a/X.svg"), QStringLiteral("/a/x.svg")};
    prefs.RecentTemplates = {QStringLiteral("/t/plate.qvt")};
    prefs.setSerialPortExcludes({QStringLiteral("ttyS0"), QStringLiteral("ttyUSB3")});
    prefs.WindowState = QByteArray::fromHex("000aff10");
    TextFont shx;
    shx.flags = TextFont::Shx;
    shx.family = QStringLiteral("romans");
    TextFont outline;
    outline.flags = TextFont::Favourite;
    outline.family = QStringLiteral("DejaVu Sans");
    prefs.FontFavorites = {outline};
    prefs.FontRecents = {shx, outline};
    prefs.FontsHidden = {shx};
    prefs.Misc = QJsonObject{{QStringLiteral("UndoHistoryWindowPos"), QJsonArray{10, 20}}};
}

// The keys of the plain stored fields whose values differ.
inline QStringList differingStoredFields(const Preferences& a, const Preferences& b)
{
    QStringList keys;
    for (const PreferenceField& field : preferenceFields()) {
        std::visit(
            [&](auto member) {
                if (!(a.*member == b.*member))
                    keys.append(QString(field.key));
            },
            field.member);
    }
    return keys;
}

inline QStringList fontNames(const FontRecordList& fonts)
{
    QStringList names;
    for (const TextFont& font : fonts)
        names.append(QStringLiteral("%1:%2").arg(font.family).arg(font.flags));
    return names;
}

// The stored values outside the field table.
inline void expectSameStoredLists(const Preferences& a, const Preferences& b)
{
    EXPECT_EQ(a.MaterialLibraries, b.MaterialLibraries);
    EXPECT_EQ(a.ArtLibraries, b.ArtLibraries);
    EXPECT_EQ(a.RecentFiles, b.RecentFiles);
    EXPECT_EQ(a.RecentTemplates, b.RecentTemplates);
    EXPECT_EQ(a.serialPortExcludes(), b.serialPortExcludes());
    EXPECT_EQ(a.WindowState, b.WindowState);
    EXPECT_EQ(fontNames(a.FontFavorites), fontNames(b.FontFavorites));
    EXPECT_EQ(fontNames(a.FontRecents), fontNames(b.FontRecents));
    EXPECT_EQ(fontNames(a.FontsHidden), fontNames(b.FontsHidden));
    EXPECT_EQ(a.Misc, b.Misc);
}
