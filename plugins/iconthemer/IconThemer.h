#pragma once

#include "IconTheme.h"

#include <QIconEngine>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <array>

// The icon engine of the plug-in: up to eight source pixmaps of one icon (four
// modes by two states), each recoloured to the current icon theme once per
// theme hash and kept, plus the last scaled result as a one-entry cache.
//
// Every engine of the process shares one set of settings and one current
// theme, read from the application object's "qvIconTheme/" properties. They
// are read again whenever the published theme hash differs from the hash of
// the theme in use, which each pixmap request checks. Without a published
// theme the first engine builds one from the palette. The shared state is
// neither locked nor atomic: GUI thread only.
class IconThemer : public QIconEngine
{
public:
    IconThemer();
    IconThemer(const IconThemer& other);
    ~IconThemer() override = default;

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override;
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine* clone() const override;
    bool read(QDataStream& in) override;
    bool write(QDataStream& out) const override;
    bool isNull() override;
    void virtual_hook(int id, void* data) override;

    bool isRecolorEnabled() const { return recolorEnabled; }
    void setRecolorEnabled(bool enabled) { recolorEnabled = enabled; }

    // The source drawn in the reference colours (the default Normal colours
    // of IconTheme) with each close enough pixel given the current theme's
    // colour of that role for the mode (Selected takes the Normal colours).
    // The state plays no part. Unchanged copies when recolouring is off for
    // this engine, no theme is current, or the theme is the default and the
    // mode takes the Normal colours.
    QPixmap _recolorIcon(const QPixmap& source, QIcon::Mode mode, QIcon::State state) const;
    // The theme used while the program has published none: the defaults on a
    // light palette, bright colours when the palette's window colour is dark.
    static IconTheme _generateBaseTheme();

    // The shared settings, each read after refreshing them from the properties.
    static bool debugEnabled();
    static bool metricsEnabled();
    static bool ignoreTransparent();
    static const IconTheme* iconTheme();
    // Each sets the setting and writes it to its property, so that a later
    // read of the properties (at the next published theme) keeps it.
    static void setDebugEnabled(bool enabled);
    static void setMetricsEnabled(bool enabled);
    static void setIgnoreTransparent(bool ignore);
    // The tolerance of one channel: 0 red, 1 green, 2 blue; 0 for any other index.
    static int colorMatchTolerance(int channel);
    // Clamped to 0..30 and written back to the three tolerance properties.
    static void setColorMatchTolerance(int tolerance);
    static void setColorMatchTolerance(int red, int green, int blue);
    // A copy becomes the current theme and is published with its hash.
    static void setIconTheme(const IconTheme& theme);

    // Eight slots: the mode's number, plus 4 for the Off state.
    static int _slotIndex(QIcon::Mode mode, QIcon::State state);

private:
    static constexpr int slotCount = 8;

    // Reads the properties when the published hash has changed since the last
    // read (never when skipReading); registers the theme type first.
    static void _propertyInit(bool skipReading);
    static void readSettings();
    static void recordRecolorTime(qint64 nanos);
    static void recordResizeTime(qint64 nanos);
    // The slot's recoloured pixmap for the current theme, made when missing or stale.
    void makeThemedSlot(int slot, QIcon::Mode mode, QIcon::State state, quint64 themeHash);

    bool hasData = false;
    QPixmap defaultPixmap;
    int defaultMode = QIcon::Normal;
    int defaultState = QIcon::Off;
    bool recolorEnabled = true;
    QPixmap cachePixmap;
    int cacheMode = -1;
    int cacheState = -1;
    QSize cacheSize;
    double cacheScale = -1.0;
    quint64 cacheHash = 0;
    std::array<QPixmap, slotCount> themedPixmaps;
    std::array<QPixmap, slotCount> sourcePixmaps;
    std::array<bool, slotCount> themedValid{};
    std::array<QString, slotCount> fileNames;
    std::array<quint64, slotCount> themedHashes{};
    std::array<bool, slotCount> fromDefault{true, true, true, true, true, true, true, true};

    static bool s_initialised;
    static bool s_debugEnabled;
    static bool s_metricsEnabled;
    static bool s_ignoreTransparent;
    static std::array<int, 3> s_tolerances; // red, green, blue
    static const IconTheme* s_currentTheme;
    static quint64 s_themeHash;
    static IconTheme s_themeStorage;
    static bool s_versionShown;
    static qint64 s_resizeNanos;
    static int s_resizeCount;
    static qint64 s_recolorNanos;
    static int s_recolorCount;
};
