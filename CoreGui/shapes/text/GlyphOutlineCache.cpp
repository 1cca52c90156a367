#include "shapes/text/GlyphOutlineCache.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QPainterPath>
#include <QPointer>
#include <QString>

#include <optional>

namespace {

// About a megabyte of path elements; a line larger than an eighth of it is not kept.
constexpr qsizetype maxElements = 1 << 16;
constexpr qsizetype maxLines = 1024;
constexpr qsizetype maxChars = 1 << 14;

// A font and what it lays out: a line, or one character.
template <typename Text>
struct FontKey {
    QFont font;
    Text text;
    bool operator==(const FontKey& other) const { return text == other.text && font == other.font; }
};

template <typename Text>
size_t qHash(const FontKey<Text>& key, size_t seed = 0)
{
    return qHashMulti(seed, key.font, key.text);
}

using Key = FontKey<QString>;
using CharKey = FontKey<char16_t>;

struct Laid {
    std::optional<QPainterPath> outline;
    std::optional<double> advance;
};

class Cache
{
public:
    // The member of a line's entry, made by make on first use.
    template <typename Value, typename Make>
    Value remembered(const QFont& font, const QString& line, std::optional<Value> Laid::*member, Make make)
    {
        if (font.pixelSize() <= 0)
            return make();
        const Key key{font, line};
        {
            const QMutexLocker lock(&mutex);
            watchFontDatabase();
            if (const auto found = lines.constFind(key); found != lines.constEnd() && ((*found).*member))
                return *((*found).*member);
        }
        const Value value = make();
        const qsizetype size = elementsOf(value);
        if (size > maxElements / 8)
            return value;
        const QMutexLocker lock(&mutex);
        if (elements + size > maxElements || lines.size() >= maxLines)
            clearLocked();
        std::optional<Value>& kept = lines[key].*member;
        if (!kept) {
            kept = value;
            elements += size;
        }
        return value;
    }

    // A character's advance, measured on first use: the font engine loads the
    // glyph for each measure of a large font, which it does not keep.
    double charAdvance(const QFont& font, QChar c)
    {
        const auto measure = [&] { return QFontMetricsF(font).horizontalAdvance(c); };
        if (font.pixelSize() <= 0)
            return measure();
        const CharKey key{font, c.unicode()};
        {
            const QMutexLocker lock(&mutex);
            watchFontDatabase();
            if (const auto found = chars.constFind(key); found != chars.constEnd())
                return *found;
        }
        const double value = measure();
        const QMutexLocker lock(&mutex);
        if (chars.size() >= maxChars)
            chars.clear();
        chars.insert(key, value);
        return value;
    }

    void clear()
    {
        const QMutexLocker lock(&mutex);
        clearLocked();
    }

private:
    static qsizetype elementsOf(const QPainterPath& path) { return path.elementCount(); }
    static qsizetype elementsOf(double) { return 0; }

    void clearLocked()
    {
        lines.clear();
        chars.clear();
        elements = 0;
    }

    // The layout depends on the fonts installed: a change to the database
    // (an application font added or removed, the fonts read again) empties
    // the cache, and so does a new application with a database of its own.
    void watchFontDatabase()
    {
        if (watched == qGuiApp)
            return;
        clearLocked();
        watched = qGuiApp;
        if (qGuiApp)
            QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [this] { clear(); },
                             Qt::DirectConnection);
    }

    QMutex mutex;
    QHash<Key, Laid> lines;
    QHash<CharKey, double> chars;
    qsizetype elements = 0;
    QPointer<QGuiApplication> watched;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

} // namespace

QPainterPath glyphOutline(const QFont& font, const QString& line)
{
    return cache().remembered(font, line, &Laid::outline, [&] {
        QPainterPath path;
        path.addText(0, 0, font, line);
        return path;
    });
}

double charAdvance(const QFont& font, QChar c)
{
    return cache().charAdvance(font, c);
}

double lineAdvance(const QFont& font, const QString& line)
{
    return cache().remembered(font, line, &Laid::advance,
                              [&] { return QFontMetricsF(font).horizontalAdvance(line); });
}
