#include "laser/galvo/JczLayerLimits.h"

#include "cutsettings/CutSetting.h"
#include "laser/galvo/GalvoDeviceSettings.h"
#include "laser/galvo/GalvoFieldTransform.h"
#include "laser/galvo/GalvoKind.h"

#include <QCoreApplication>
#include <QList>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kContext = "jcz_fiber_thread";
constexpr double kWordMost = 65535.0;
constexpr double kSignedWordMost = 32767.0; // a laser delay's sign has a word of its own
constexpr double kFibrePowerPerPercent = 40.95; // 4095 for 100 %
constexpr double kDelayTickUs = 10.0;       // polygon and jump delays, dot times
constexpr double kPulseTickUs = 0.05;       // CO2 pulse and first pulse killer lengths
constexpr double kUvPulseTickUs = 0.05;
constexpr double kNsPerSecond = 1e9;
constexpr double kNsPerUs = 1000.0;
constexpr double kUsPerMs = 1000.0;
constexpr int kFibre = 1;
constexpr int kCo2 = 0;
constexpr int kUv = 2;
constexpr int kSpi = 3;
constexpr int kDotModeDither = 11;
// The fibre models whose Q-pulse width the board sets.
constexpr int kJptModel = 1;
constexpr int kYlpmModel = 3;

bool setsFrequency(int laserType)
{
    return laserType >= 0 && laserType <= 3;
}

// The board's period code is this over the frequency.
double codeHz(int laserType)
{
    return laserType == kFibre ? 2e7 : 1e7;
}

QString text(const char* source)
{
    return QCoreApplication::translate(kContext, source);
}

// One value of the layer as the board takes it, with the least and the most
// its word holds: below the least a value wraps round to the word's top (a
// delay of -10 µs would wait 655 ms), above the most it loses its high bits.
struct Word {
    const char* what;
    const char* unit;
    double value;
    double least;
    double most;
};

struct Timing {
    double laserOn, laserOff, polygon, minJump, maxJump, jumpSpeed;
};

Timing layerTiming(const SubLayer& p, const GalvoMotionDefaults& d)
{
    if (p.OverrideGalvoTimings)
        return {double(p.LaserOn_TC),   double(p.LaserOff_TC),  double(p.Polygon_TC),
                double(p.MinJumpDelay), double(p.MaxJumpDelay), double(p.JumpSpeed)};
    return {double(d.laserOnDelay), double(d.laserOffDelay), double(d.polygonDelay),
            double(d.minJumpDelay), double(d.maxJumpDelay),  double(d.jumpSpeed)};
}

// A speed word of 0 stands the galvos still: the least is what rounds to 1.
QList<Word> speedWords(const CutSetting& setting, const GalvoDeviceSettings& galvo, const Timing& t, bool variesPower)
{
    const SubLayer& p = setting.ConstParams();
    const double unit = 1.0 / double(galvoSpeedFactor(galvo)); // mm/s of one word step
    const double least = 0.5 * unit;
    const double most = kWordMost * unit;
    QList<Word> words{
        {QT_TRANSLATE_NOOP("jcz_fiber_thread", "mark speed"), "mm/s", std::min<double>(p.speed, galvo.motion.maxSpeed),
         least, most},
        {QT_TRANSLATE_NOOP("jcz_fiber_thread", "jump speed"), "mm/s", t.jumpSpeed, least, most},
    };
    // Paths of varying power (images among them) and dots jump at the layer's own speeds.
    if (setting.IsImage() || p.dotMode || variesPower)
        words << Word{QT_TRANSLATE_NOOP("jcz_fiber_thread", "jump speed"), "mm/s", p.JumpSpeed, least, most}
              << Word{QT_TRANSLATE_NOOP("jcz_fiber_thread", "speed"), "mm/s", p.speed, least, most};
    return words;
}

QList<Word> delayWords(const CutSetting& setting, const Timing& t)
{
    const SubLayer& p = setting.ConstParams();
    const double tickedMost = kWordMost * kDelayTickUs;
    QList<Word> words{
        {QT_TRANSLATE_NOOP("jcz_fiber_thread", "laser on delay"), "µs", t.laserOn, -kSignedWordMost, kSignedWordMost},
        {QT_TRANSLATE_NOOP("jcz_fiber_thread", "laser off delay"), "µs", t.laserOff, -kSignedWordMost, kSignedWordMost},
        {QT_TRANSLATE_NOOP("jcz_fiber_thread", "polygon delay"), "µs", t.polygon, 0.0, tickedMost},
        {QT_TRANSLATE_NOOP("jcz_fiber_thread", "minimum jump delay"), "µs", t.minJump, 0.0, tickedMost},
        {QT_TRANSLATE_NOOP("jcz_fiber_thread", "maximum jump delay"), "µs", t.maxJump, 0.0, tickedMost},
    };
    if (setting.IsImage() && setting.ditherMode == kDotModeDither) {
        const double dotMost = kSignedWordMost * kDelayTickUs;
        words << Word{QT_TRANSLATE_NOOP("jcz_fiber_thread", "dot start time"), "µs", p.startDelay * kUsPerMs, 0.0,
                      dotMost}
              << Word{QT_TRANSLATE_NOOP("jcz_fiber_thread", "dot end time"), "µs", p.endDelay * kUsPerMs, 0.0, dotMost};
    }
    return words;
}

// The power and the pulse lengths the board times within the layer's period.
// A MOPA source is always sent its first width: none is 0 ns, so the board
// never keeps the last job's.
QList<Word> pulseWords(const SubLayer& p, const GalvoDeviceSettings& galvo)
{
    const double periodUs = std::round(kNsPerSecond / p.frequency) / kNsPerUs;
    QList<Word> words;
    const bool mopa = galvo.fiberType == kJptModel || galvo.fiberType == kYlpmModel;
    if (mopa && galvo.qPulseWidthEnabled)
        words << Word{QT_TRANSLATE_NOOP("jcz_fiber_thread", "Q pulse width"), "ns", std::round(p.QPulseWidth), 1.0,
                      kWordMost};
    if (galvo.laserType == kFibre || galvo.laserType == kSpi)
        words << Word{QT_TRANSLATE_NOOP("jcz_fiber_thread", "power"), "%", p.maxPower, 0.0,
                      kWordMost / kFibrePowerPerPercent};
    if (galvo.laserType == kCo2)
        words << Word{QT_TRANSLATE_NOOP("jcz_fiber_thread", "pulse length at its power"), "µs",
                      periodUs * p.maxPower / 100.0, 0.0, kWordMost * kPulseTickUs};
    if (galvo.laserType == kUv) {
        const double width = std::clamp<double>(p.QPulseWidth, galvo.uvMinPulse,
                                                std::max(galvo.uvMinPulse, galvo.uvMaxPulse));
        words << Word{QT_TRANSLATE_NOOP("jcz_fiber_thread", "pulse length"), "µs", std::min(width, periodUs), 0.0,
                      kWordMost * kUvPulseTickUs};
    }
    if ((galvo.laserType == kCo2 || galvo.laserType == kUv) && galvo.co2FpkEnable)
        words << Word{QT_TRANSLATE_NOOP("jcz_fiber_thread", "first pulse killer length"), "µs",
                      periodUs * std::max(galvo.co2FpkStart, galvo.co2FpkIncrement) / 100.0, 0.0,
                      kWordMost * kPulseTickUs};
    return words;
}

// A bound as the refusal names it: two decimals, or four significant digits
// below 1, rounded into the range (the least up, the most down).
QString boundText(double bound, bool least)
{
    const double size = std::fabs(bound);
    const double scale = size >= 1.0 || size == 0.0 ? 100.0 : std::pow(10.0, 3.0 - std::floor(std::log10(size)));
    const double scaled = bound * scale;
    return QString::number((least ? std::ceil(scaled) : std::floor(scaled)) / scale, 'g', 7);
}

QString wordRefusal(const QString& layer, const Word& w)
{
    const char* side = w.value < w.least
                         ? QT_TRANSLATE_NOOP("jcz_fiber_thread", "Layer %1 has a %2 of %3 %4, below what this board can "
                                                                 "take (%5 to %6 %4). The job was not started.")
                         : QT_TRANSLATE_NOOP("jcz_fiber_thread", "Layer %1 has a %2 of %3 %4, above what this board can "
                                                                 "take (%5 to %6 %4). The job was not started.");
    return text(side)
        .arg(layer, text(w.what))
        .arg(w.value, 0, 'g', 6)
        .arg(QString::fromUtf8(w.unit))
        .arg(boundText(w.least, true), boundText(w.most, false));
}

QString frequencyRefusal(const CutSetting& setting, int laserType)
{
    const int f = setting.ConstParams().frequency;
    if (!setsFrequency(laserType) || f <= 0)
        return {}; // no frequency sent, or refused as not above 0
    if (f < jczLowestFrequencyHz(laserType))
        return text("Layer %1 has a frequency of %2 Hz, which is below what this board can pulse (%3 Hz). "
                    "The job was not started.")
            .arg(setting.name)
            .arg(f)
            .arg(std::ceil(jczLowestFrequencyHz(laserType)));
    if (f > jczHighestFrequencyHz(laserType))
        return text("Layer %1 has a frequency of %2 Hz, which is above what this board can pulse (%3 Hz). "
                    "The job was not started.")
            .arg(setting.name)
            .arg(f)
            .arg(std::floor(jczHighestFrequencyHz(laserType)));
    return {};
}

} // namespace

double jczLowestFrequencyHz(int laserType)
{
    return setsFrequency(laserType) ? codeHz(laserType) / kWordMost : 0.0;
}

double jczHighestFrequencyHz(int laserType)
{
    return setsFrequency(laserType) ? codeHz(laserType) : 0.0;
}

double galvoLowestFrequencyKHz(const QString& kindName, int laserType, int decimals)
{
    if (galvoKindNamed(kindName) != GalvoKind::Jcz)
        return 0.0;
    const double steps = std::pow(10.0, decimals) / 1000.0; // box steps per hertz
    return std::ceil(jczLowestFrequencyHz(laserType) * steps) / steps / 1000.0;
}

QString jczLayerWordRefusal(const CutSetting& setting, const GalvoDeviceSettings& galvo, bool variesPower)
{
    const QString frequency = frequencyRefusal(setting, galvo.laserType);
    if (!frequency.isEmpty() || !(setting.ConstParams().frequency > 0))
        return frequency;
    const SubLayer& p = setting.ConstParams();
    const Timing timing = layerTiming(p, galvo.motion);
    const QList<Word> words =
        speedWords(setting, galvo, timing, variesPower) + delayWords(setting, timing) + pulseWords(p, galvo);
    for (const Word& w : words) {
        if (!(w.value >= w.least && w.value <= w.most))
            return wordRefusal(setting.name, w);
    }
    return {};
}
