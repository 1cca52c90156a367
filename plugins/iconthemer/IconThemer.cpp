#include "IconThemer.h"
#include "IconThemerDebug.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDebug>
#include <QElapsedTimer>
#include <QPainter>
#include <QVariant>

#include <algorithm>

namespace {

constexpr char pluginVersion[] = "0.5.3.0";

// The optional settings a host may set on the application object.
constexpr char debugEnabledProperty[] = "qvIconTheme/DebugEnabled";
constexpr char metricsEnabledProperty[] = "qvIconTheme/MetricsEnabled";
constexpr char ignoreTransparentProperty[] = "qvIconTheme/IgnoreTransparent";
constexpr const char* toleranceProperties[3] = {"qvIconTheme/ColorMatchToleranceRed",
                                                "qvIconTheme/ColorMatchToleranceGreen",
                                                "qvIconTheme/ColorMatchToleranceBlue"};
constexpr int defaultTolerance = 3;
constexpr int maximumTolerance = 30;
// The averages are written after every this many timed events.
constexpr int metricsInterval = 8;

enum class StreamEntry : qint32 { Pixmap = 0, File = 1 };

// A bool property's value when it is set, else the value it had.
void readBoolProperty(const QCoreApplication& app, const char* name, bool& value)
{
    const QVariant property = app.property(name);
    if (property.isValid())
        value = property.toBool();
}

int readToleranceProperty(const QCoreApplication& app, const char* name)
{
    bool isNumber = false;
    const int value = app.property(name).toInt(&isNumber);
    return isNumber ? value : defaultTolerance;
}

bool validMode(qint32 mode)
{
    return mode >= QIcon::Normal && mode <= QIcon::Selected;
}

} // namespace

bool IconThemer::s_initialised = false;
bool IconThemer::s_debugEnabled = false;
bool IconThemer::s_metricsEnabled = false;
bool IconThemer::s_ignoreTransparent = true;
std::array<int, 3> IconThemer::s_tolerances{};
const IconTheme* IconThemer::s_currentTheme = nullptr;
quint64 IconThemer::s_themeHash = 0;
IconTheme IconThemer::s_themeStorage;
bool IconThemer::s_versionShown = false;
qint64 IconThemer::s_resizeNanos = 0;
int IconThemer::s_resizeCount = 0;
qint64 IconThemer::s_recolorNanos = 0;
int IconThemer::s_recolorCount = 0;


IconThemer::IconThemer()
{
    _propertyInit(false);
    if (!s_versionShown) {
        qDebug().noquote() << "--------------- Icon Engine Plugin Version:" << pluginVersion;
        s_versionShown = true;
    }
    ICON_DEBUG << "plugin Icon Engine Init";
    if (!s_currentTheme) {
        ICON_DEBUG << "plugin Icon Engine - Generating Base Theme";
        s_themeStorage = _generateBaseTheme();
        s_currentTheme = &s_themeStorage;
    }
}

IconThemer::IconThemer(const IconThemer& other) = default;

int IconThemer::_slotIndex(QIcon::Mode mode, QIcon::State state)
{
    // The toolkit passes only its four modes; anything else is read as Normal.
    const int modeIndex = validMode(mode) ? int(mode) : int(QIcon::Normal);
    return modeIndex + (state == QIcon::Off ? iconModeCount : 0);
}

void IconThemer::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    ICON_DEBUG << "plugin icon engine - Paint Attempt:";
    if (!painter) {
        ICON_DEBUG << "plugin icon engine - Painter is nullptr";
        return;
    }
    const qreal scale = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    ICON_DEBUG << "plugin icon engine - Scale for paint:\t" << scale;
    QPixmap scaled = scaledPixmap(rect.size(), mode, state, scale);
    scaled.setDevicePixelRatio(scale);
    painter->drawPixmap(rect, scaled);
}

QSize IconThemer::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    ICON_DEBUG << "\tplugin icon engine - Actual size requested";
    const int slot = _slotIndex(mode, state);
    QSize measured;
    if (themedValid[size_t(slot)])
        measured = themedPixmaps[size_t(slot)].size();
    else if (hasData)
        measured = defaultPixmap.size();
    else
        return size;
    if (size.width() >= measured.width() && size.height() >= measured.height())
        return measured;
    return measured.scaled(size, Qt::KeepAspectRatio);
}

QPixmap IconThemer::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    ICON_DEBUG << "plugin icon engine - get pixmap - Size:\t" << size << "  Mode:\t" << mode << "  State:\t" << state;
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap IconThemer::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    QElapsedTimer timer;
    if (s_metricsEnabled)
        timer.start();
    ICON_DEBUG << "\tplugin icon engine - Scaled Pixmap";
    if (!hasData) {
        ICON_DEBUG << "\tplugin icon engine - Scaled Pixmap FAIL - no data";
        QPixmap missing(size);
        missing.fill(QColor(255, 0, 0));
        return missing;
    }
    const IconTheme* theme = iconTheme();
    const quint64 themeHash = theme ? theme->hash() : 0;
    if (size == cacheSize && int(mode) == cacheMode && int(state) == cacheState && scale == cacheScale &&
        themeHash == cacheHash) {
        ICON_DEBUG << "plugin Icon Engine - Returning Cached Icon";
        return cachePixmap;
    }
    const int slot = _slotIndex(mode, state);
    if (!themedValid[size_t(slot)] || themedHashes[size_t(slot)] != themeHash)
        makeThemedSlot(slot, mode, state, themeHash);

    const QPixmap& themed = themedPixmaps[size_t(slot)];
    // Device pixels, truncated toward zero.
    const QSize target(int(size.width() * scale), int(size.height() * scale));
    if (themed.size() != target) {
        ICON_DEBUG << "plugin icon engine - Scaling: From:\t" << themed.size() << "To:\t" << target;
        QPixmap source = themed;
        source.setDevicePixelRatio(scale);
        cachePixmap = source.scaled(themed.size().scaled(target, Qt::KeepAspectRatio), Qt::KeepAspectRatio,
                                    Qt::SmoothTransformation);
    } else {
        cachePixmap = themed;
    }
    cacheSize = size;
    cacheMode = mode;
    cacheState = state;
    cacheScale = scale;
    cacheHash = themeHash;
    if (s_metricsEnabled)
        recordResizeTime(timer.nsecsElapsed());
    ICON_DEBUG << "plugin icon engine - return scaled pixmap - Size:\t" << size << "  Mode:\t" << mode
               << "  State:\t" << state << "  Scale:\t" << scale;
    return cachePixmap;
}

void IconThemer::makeThemedSlot(int slot, QIcon::Mode mode, QIcon::State state, quint64 themeHash)
{
    const size_t index = size_t(slot);
    if (fromDefault[index] && sourcePixmaps[index].isNull()) {
        ICON_DEBUG << "plugin Icon Engine - Generating pixmap\tIndex: " << slot << "\tMode: " << mode
                   << "\tState: " << state;
        // A pixmap added for the Normal mode of the other state is a closer
        // source than the default.
        const size_t normal = size_t(_slotIndex(QIcon::Normal, state));
        const bool normalOfStateAdded = themedValid[normal] && !fromDefault[normal];
        const QPixmap& source =
            (int(state) != defaultState && normalOfStateAdded) ? sourcePixmaps[normal] : defaultPixmap;
        themedPixmaps[index] = _recolorIcon(source, mode, state);
    } else {
        ICON_DEBUG << "plugin Icon Engine - Recoloring from manually added\tIndex: " << slot << "\tMode: " << mode
                   << "\tState: " << state;
        themedPixmaps[index] = _recolorIcon(sourcePixmaps[index], mode, state);
    }
    themedValid[index] = true;
    themedHashes[index] = themeHash;
}

void IconThemer::addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state)
{
    ICON_DEBUG << "\tplugin icon engine - Add Pixmap:\tSize: " << pixmap.size() << "\tMode: " << mode
               << "\tState: " << state;
    if (pixmap.isNull()) {
        ICON_DEBUG << "plugin icon engine - add pixmap - no data";
        return;
    }
    const IconTheme* theme = iconTheme();
    const int slot = _slotIndex(mode, state);
    const size_t index = size_t(slot);
    sourcePixmaps[index] = pixmap;
    fromDefault[index] = false;
    themedPixmaps[index] = _recolorIcon(pixmap, mode, state);
    themedValid[index] = true;
    themedHashes[index] = theme ? theme->hash() : 0;
    fileNames[index].clear();
    if (int(mode) == cacheMode && int(state) == cacheState)
        cacheHash = 0; // the last result is stale

    // The lowest slot holds the default, and Normal On always replaces it.
    if (!hasData || slot < _slotIndex(QIcon::Mode(defaultMode), QIcon::State(defaultState)) || slot == 0) {
        ICON_DEBUG << "\tplugin icon engine - Making Pixmap default for this icon";
        defaultPixmap = pixmap;
        hasData = true;
        defaultMode = mode;
        defaultState = state;
    }
}

void IconThemer::addFile(const QString& fileName, const QSize& /*size*/, QIcon::Mode mode, QIcon::State state)
{
    ICON_DEBUG << "\tplugin icon engine - add file - " << fileName << "\tMode: " << mode << "\tState: " << state;
    if (fileName.isEmpty()) {
        ICON_DEBUG << "plugin icon engine - add file - no filename";
        return;
    }
    if (fileName.contains(QLatin1String("svg"), Qt::CaseInsensitive))
        ICON_DEBUG << "\tplugin icon engine - Loading SVG file: " << fileName;
    else
        ICON_DEBUG << "\tplugin icon engine - Loading PNG file: " << fileName;
    // The image readers recognise the format; an SVG file is drawn at its own size.
    addPixmap(QPixmap(fileName), mode, state);
    fileNames[size_t(_slotIndex(mode, state))] = fileName;
    ICON_DEBUG << "plugin icon engine - add file finished";
}

QString IconThemer::key() const
{
    return QStringLiteral("IconThemerPlugin");
}

QIconEngine* IconThemer::clone() const
{
    ICON_DEBUG << "cloning plugin icon engine";
    return new IconThemer(*this);
}

bool IconThemer::write(QDataStream& out) const
{
    ICON_DEBUG << "plugin icon engine writing to stream";
    const auto holdsSource = [this](int slot) {
        return themedValid[size_t(slot)] && !sourcePixmaps[size_t(slot)].isNull();
    };
    int count = 0;
    for (int slot = 0; slot < slotCount; ++slot)
        count += holdsSource(slot) ? 1 : 0;
    if (!hasData || count == 0)
        return false;
    out << qint32(count) << recolorEnabled << qint32(defaultMode) << qint32(defaultState);
    for (int mode = QIcon::Normal; mode <= QIcon::Selected; ++mode) {
        for (const QIcon::State state : {QIcon::On, QIcon::Off}) {
            const int slot = _slotIndex(QIcon::Mode(mode), state);
            if (!holdsSource(slot))
                continue;
            const QString& fileName = fileNames[size_t(slot)];
            const StreamEntry kind = fileName.isEmpty() ? StreamEntry::Pixmap : StreamEntry::File;
            out << qint32(mode) << qint32(state) << qint32(kind);
            if (kind == StreamEntry::File)
                out << fileName;
            else
                out << sourcePixmaps[size_t(slot)];
        }
    }
    return true;
}

bool IconThemer::read(QDataStream& in)
{
    ICON_DEBUG << "plugin icon engine reading from stream";
    qint32 count = 0;
    in >> count;
    if (count < 1 || count > slotCount)
        return false;
    bool recolor = true;
    qint32 unusedDefaultMode = 0; // the default follows from the adds
    qint32 unusedDefaultState = 0;
    in >> recolor >> unusedDefaultMode >> unusedDefaultState;
    recolorEnabled = recolor;
    for (qint32 entry = 0; entry < count; ++entry) {
        qint32 mode = -1;
        qint32 state = -1;
        qint32 kind = -1;
        in >> mode >> state >> kind;
        if (!validMode(mode) || (state != QIcon::On && state != QIcon::Off) ||
            (kind != qint32(StreamEntry::Pixmap) && kind != qint32(StreamEntry::File)))
            return false;
        if (kind == qint32(StreamEntry::File)) {
            QString fileName;
            in >> fileName;
            if (fileName.isEmpty())
                return false;
            addFile(fileName, QSize(), QIcon::Mode(mode), QIcon::State(state));
        } else {
            QPixmap pixmap;
            in >> pixmap;
            if (pixmap.isNull())
                return false;
            addPixmap(pixmap, QIcon::Mode(mode), QIcon::State(state));
        }
    }
    return true;
}

bool IconThemer::isNull()
{
    return !hasData;
}

void IconThemer::virtual_hook(int id, void* data)
{
    if (id == QIconEngine::IsNullHook)
        *static_cast<bool*>(data) = isNull();
    QIconEngine::virtual_hook(id, data);
}

void IconThemer::_propertyInit(bool skipReading)
{
    registerIconThemeMetaType();
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || skipReading)
        return;
    const QVariant published = app->property(iconThemeHashProperty);
    if (published.isValid()) {
        const quint64 hash = published.toULongLong();
        if (hash != s_themeHash) {
            ICON_DEBUG << "\tplugin icon engine - Icon Theme Hash Changed: From - " << s_themeHash << "\tTo - "
                       << hash;
            s_initialised = false;
        }
    }
    if (s_initialised)
        return;
    readSettings();
    s_initialised = true;
}

void IconThemer::readSettings()
{
    const QCoreApplication& app = *QCoreApplication::instance();
    readBoolProperty(app, debugEnabledProperty, s_debugEnabled);
    readBoolProperty(app, metricsEnabledProperty, s_metricsEnabled);
    readBoolProperty(app, ignoreTransparentProperty, s_ignoreTransparent);
    setColorMatchTolerance(readToleranceProperty(app, toleranceProperties[0]),
                           readToleranceProperty(app, toleranceProperties[1]),
                           readToleranceProperty(app, toleranceProperties[2]));
    const QVariant theme = app.property(iconThemeProperty);
    if (theme.isValid() && theme.canConvert<IconTheme>())
        setIconTheme(theme.value<IconTheme>());
}

bool IconThemer::debugEnabled()
{
    _propertyInit(false);
    return s_debugEnabled;
}

bool IconThemer::metricsEnabled()
{
    _propertyInit(false);
    return s_metricsEnabled;
}

bool IconThemer::ignoreTransparent()
{
    _propertyInit(false);
    return s_ignoreTransparent;
}

const IconTheme* IconThemer::iconTheme()
{
    _propertyInit(false);
    return s_currentTheme;
}

namespace {
void storeBoolSetting(bool& setting, bool value, const char* property)
{
    setting = value;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->setProperty(property, value);
}
} // namespace

void IconThemer::setDebugEnabled(bool enabled)
{
    storeBoolSetting(s_debugEnabled, enabled, debugEnabledProperty);
}

void IconThemer::setMetricsEnabled(bool enabled)
{
    storeBoolSetting(s_metricsEnabled, enabled, metricsEnabledProperty);
}

void IconThemer::setIgnoreTransparent(bool ignore)
{
    storeBoolSetting(s_ignoreTransparent, ignore, ignoreTransparentProperty);
}

int IconThemer::colorMatchTolerance(int channel)
{
    _propertyInit(false);
    return channel >= 0 && channel < int(s_tolerances.size()) ? s_tolerances[size_t(channel)] : 0;
}

void IconThemer::setColorMatchTolerance(int tolerance)
{
    setColorMatchTolerance(tolerance, tolerance, tolerance);
}

void IconThemer::setColorMatchTolerance(int red, int green, int blue)
{
    s_tolerances = {std::clamp(red, 0, maximumTolerance), std::clamp(green, 0, maximumTolerance),
                    std::clamp(blue, 0, maximumTolerance)};
    if (QCoreApplication* app = QCoreApplication::instance())
        for (size_t channel = 0; channel < s_tolerances.size(); ++channel)
            app->setProperty(toleranceProperties[channel], s_tolerances[channel]);
}

void IconThemer::setIconTheme(const IconTheme& theme)
{
    _propertyInit(true);
    s_themeStorage = theme;
    s_currentTheme = &s_themeStorage;
    s_themeHash = s_themeStorage.hash();
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->setProperty(iconThemeProperty, QVariant::fromValue(theme));
        app->setProperty(iconThemeHashProperty, QVariant::fromValue(s_themeHash));
    }
}

void IconThemer::recordResizeTime(qint64 nanos)
{
    s_resizeNanos += nanos;
    if (++s_resizeCount % metricsInterval == 0)
        qDebug() << "Avg resize:" << s_resizeNanos / (qint64(s_resizeCount) * 1000) << "uSec x" << s_resizeCount
                 << "icons";
}

void IconThemer::recordRecolorTime(qint64 nanos)
{
    s_recolorNanos += nanos;
    if (++s_recolorCount % metricsInterval == 0)
        qDebug() << "Avg recolor:" << s_recolorNanos / (qint64(s_recolorCount) * 1000) << "uSec x" << s_recolorCount
                 << "icons";
}
