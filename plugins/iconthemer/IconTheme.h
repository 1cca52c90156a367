#pragma once

// The icon colours of the current theme: the whole contract between the
// program and the icon plug-in. Both compile this header (Qt Core and Gui
// only) and register the type under the name "IconTheme", so a variant set by
// one is read by the other. The program publishes a copy as the application
// object's property "qvIconTheme/IconTheme" and then its hash as
// "qvIconTheme/IconThemeHash"; the plug-in re-reads the theme whenever the
// hash differs from the one it saw last.

#include <QColor>
#include <QCryptographicHash>
#include <QIcon>
#include <QMetaType>
#include <QtGlobal>

#include <array>
#include <utility>

// Colour roles of an icon; the values are the roles' numbers in theme files.
enum IconColorRole : int {
    IconColorBase = 0,
    IconColorForeground = 1,
    IconColorHighlight = 2,
    IconColorInfo = 3,
    IconColorQuestion = 4,
    IconColorWarning = 5,
    IconColorCritical = 6,
    IconColorSuccess = 7,
};

inline constexpr int iconColorRoleCount = 8;
inline constexpr int iconModeCount = 4; // QIcon::Normal, Disabled, Active, Selected

// The 16 bytes of an MD5 digest folded into 64 bits: bytes 7 to 14 read as a
// little-endian number, exclusive-or bytes 15 down to 8 read the same way.
// The theme hash folds its digest the same way.
inline quint64 foldDigest64(const QByteArray& digest)
{
    quint64 a = 0;
    quint64 b = 0;
    for (int k = 0; k < 8; ++k) {
        a |= quint64(quint8(digest.at(7 + k))) << (8 * k);
        b |= quint64(quint8(digest.at(15 - k))) << (8 * k);
    }
    return a ^ b;
}

// Adds a colour to a digest as its ARGB value (alpha in the top byte), least
// significant byte first.
inline void addColorToDigest(QCryptographicHash& digest, const QColor& color)
{
    const QRgb argb = color.rgba();
    const char bytes[4] = {char(argb & 0xff), char((argb >> 8) & 0xff), char((argb >> 16) & 0xff),
                           char((argb >> 24) & 0xff)};
    digest.addData(QByteArrayView(bytes, 4));
}

// Eight colour roles in each of the four icon modes, with a cached hash. A
// plain value: no pointers inside, so copies are independent.
class IconTheme
{
public:
    IconTheme()
    {
        // Normal, Disabled, Active, Selected per role; all opaque.
        static constexpr QRgb defaults[iconColorRoleCount][iconModeCount] = {
            {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, // Base
            {0x000000, 0x666666, 0x000000, 0x000000}, // Foreground
            {0x00E1FF, 0x00E1FF, 0x00E1FF, 0x00E1FF}, // Highlight
            {0x00FF00, 0x66AA66, 0x00FF00, 0x00FF00}, // Info
            {0x170000, 0x333388, 0x333388, 0x333388}, // Question (near-black when normal)
            {0xDB9B11, 0x8B8B61, 0xDB9B11, 0xDB9B11}, // Warning
            {0xFF0000, 0xAA6666, 0xFF0000, 0xFF0000}, // Critical
            {0x00B61D, 0x34B24E, 0x00B61D, 0x00B61D}, // Success
        };
        for (int role = 0; role < iconColorRoleCount; ++role)
            for (int mode = 0; mode < iconModeCount; ++mode)
                colorsOf(QIcon::Mode(mode))[role] = QColor::fromRgb(defaults[role][mode] | 0xFF000000u);
    }

    // The colour of a role in a mode; invalid outside roles 0 to 7 and modes 0 to 3.
    QColor color(int role, QIcon::Mode mode) const
    {
        if (!validIndex(role, mode))
            return QColor();
        return colorsOf(mode)[role];
    }

    // Stores the colour opaque (its alpha is dropped); no longer the defaults.
    void setColor(int role, QIcon::Mode mode, const QColor& color)
    {
        if (!validIndex(role, mode))
            return;
        m_isDefault = false;
        m_hashValid = false;
        colorsOf(mode)[role] = QColor(color.red(), color.green(), color.blue(), 255);
    }

    // The eight colours of a mode in role order (Base first), each as setColor stores it.
    void setColors(QIcon::Mode mode, const std::array<QColor, iconColorRoleCount>& colors)
    {
        for (int role = 0; role < iconColorRoleCount; ++role)
            setColor(role, mode, colors[size_t(role)]);
    }

    // True until a colour is set, even to the colour it had.
    bool isDefault() const { return m_isDefault; }

    // MD5 over every colour (roles in order, modes Normal, Disabled, Active,
    // Selected), folded to 64 bits; cached until a colour changes.
    quint64 hash() const
    {
        if (m_hashValid)
            return m_hash;
        QCryptographicHash digest(QCryptographicHash::Md5);
        for (int role = 0; role < iconColorRoleCount; ++role)
            for (int mode = 0; mode < iconModeCount; ++mode)
                addColorToDigest(digest, color(role, QIcon::Mode(mode)));
        m_hash = foldDigest64(digest.result());
        m_hashValid = true;
        return m_hash;
    }

    // Same colours and the same default state (the cached hash is not compared).
    friend bool operator==(const IconTheme& a, const IconTheme& b)
    {
        return a.m_isDefault == b.m_isDefault && a.normal == b.normal && a.active == b.active &&
               a.disabled == b.disabled && a.selected == b.selected;
    }
    friend bool operator!=(const IconTheme& a, const IconTheme& b) { return !(a == b); }

private:
    using RoleColors = std::array<QColor, iconColorRoleCount>;

    static bool validIndex(int role, QIcon::Mode mode)
    {
        return role >= 0 && role < iconColorRoleCount && int(mode) >= 0 && int(mode) < iconModeCount;
    }
    // The arrays are declared Normal, Active, Disabled, Selected; callers
    // address them by the toolkit's mode numbers.
    RoleColors& colorsOf(QIcon::Mode mode) { return const_cast<RoleColors&>(std::as_const(*this).colorsOf(mode)); }
    const RoleColors& colorsOf(QIcon::Mode mode) const
    {
        switch (mode) {
        case QIcon::Disabled:
            return disabled;
        case QIcon::Active:
            return active;
        case QIcon::Selected:
            return selected;
        case QIcon::Normal:
            break;
        }
        return normal;
    }

    bool m_isDefault = true;
    mutable quint64 m_hash = 0;
    mutable bool m_hashValid = false;
    RoleColors normal;
    RoleColors active;
    RoleColors disabled;
    RoleColors selected;
};

Q_DECLARE_METATYPE(IconTheme)

// The application object's properties that carry the published theme.
inline constexpr char iconThemeProperty[] = "qvIconTheme/IconTheme";
inline constexpr char iconThemeHashProperty[] = "qvIconTheme/IconThemeHash";

// The application object's property that names the icons the desktop's icon
// theme draws: a QVariantHash from an icon file's path (":/res/icons/x.png")
// to a freedesktop icon name. The plug-in hands out the theme's icon for a
// listed file whenever the current icon theme has that name.
inline constexpr char desktopIconNamesProperty[] = "qvIconTheme/DesktopIconNames";

// Registers the type under its shared name; both sides call this before they
// set or read the property.
inline void registerIconThemeMetaType()
{
    qRegisterMetaType<IconTheme>("IconTheme");
}
