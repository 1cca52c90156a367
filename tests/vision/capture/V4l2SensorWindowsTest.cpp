#include "capture/V4l2SensorWindows.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <linux/videodev2.h>

#include <cerrno>
#include <optional>

namespace {

constexpr quint32 yuyv = V4L2_PIX_FMT_YUYV;
constexpr quint32 mjpg = V4L2_PIX_FMT_MJPEG;
const QRect sensor(0, 0, 2592, 1944);

// A node's driver as V4L2 answers the calls the crop reading makes: its
// current format, the crop it takes for each format, how it reports crops (not
// at all, as USB video cameras do, through the selection interface, or through
// the older crop calls), sizes it changes, and busy while another program
// streams. Every format set is written down.
struct ScriptedDriver {
    enum class Reports { Nothing, Selection, OlderCrop };
    Reports reports = Reports::Selection;
    std::function<QRect(QSize)> cropFor = [](QSize) { return sensor; };
    QSize pixelAspect{1, 1};
    bool busy = false;
    QSize changedSize; // asked for, the driver gives its nearest: 1280 x 960
    quint32 fourcc = yuyv;
    QSize size{2592, 1944};
    QStringList formatsSet;

    bool fail(int code)
    {
        errno = code;
        return false;
    }
    bool operator()(unsigned long request, void* argument)
    {
        switch (request) {
        case VIDIOC_G_FMT: {
            auto* format = static_cast<v4l2_format*>(argument);
            format->fmt.pix.pixelformat = fourcc;
            format->fmt.pix.width = quint32(size.width());
            format->fmt.pix.height = quint32(size.height());
            return true;
        }
        case VIDIOC_S_FMT: {
            auto* format = static_cast<v4l2_format*>(argument);
            if (busy)
                return fail(EBUSY);
            QSize asked(int(format->fmt.pix.width), int(format->fmt.pix.height));
            if (asked == changedSize)
                asked = QSize(1280, 960);
            fourcc = format->fmt.pix.pixelformat;
            size = asked;
            format->fmt.pix.width = quint32(size.width());
            format->fmt.pix.height = quint32(size.height());
            formatsSet << QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            return true;
        }
        case VIDIOC_G_SELECTION: {
            auto* selection = static_cast<v4l2_selection*>(argument);
            if (reports != Reports::Selection || selection->target != V4L2_SEL_TGT_CROP)
                return fail(EINVAL);
            const QRect crop = cropFor(size);
            selection->r = {crop.x(), crop.y(), quint32(crop.width()), quint32(crop.height())};
            return true;
        }
        case VIDIOC_G_CROP: {
            if (reports != Reports::OlderCrop)
                return fail(reports == Reports::Nothing ? ENOTTY : EINVAL);
            const QRect crop = cropFor(size);
            static_cast<v4l2_crop*>(argument)->c = {crop.x(), crop.y(), quint32(crop.width()), quint32(crop.height())};
            return true;
        }
        case VIDIOC_CROPCAP: {
            // A USB video camera answers this one too, its bounds the frame: no crop for all that.
            auto* capabilities = static_cast<v4l2_cropcap*>(argument);
            capabilities->bounds = {0, 0, quint32(size.width()), quint32(size.height())};
            capabilities->pixelaspect = {quint32(pixelAspect.width()), quint32(pixelAspect.height())};
            return true;
        }
        default: return fail(ENOTTY);
        }
    }
};

const QList<V4l2FormatSize> modes{
    {yuyv, {2592, 1944}}, {yuyv, {1280, 720}}, {mjpg, {1280, 720}}, {mjpg, {1280, 720}}, {yuyv, {640, 480}}};

QRect centred(QSize size)
{
    return {(sensor.width() - size.width()) / 2, (sensor.height() - size.height()) / 2, size.width(), size.height()};
}

} // namespace

// Each mode's part of the sensor, read from the driver by setting each
// format in turn; none at all from a driver that reports no crop, and none
// for a format the driver is busy for or changes; the node's format is set
// again after the walk.
TEST(V4l2SensorWindows, EachModesPartOfTheSensorAsTheDriverReportsIt)
{
    using R = ScriptedDriver::Reports;
    const auto whole = std::optional(SensorWindow{sensor});
    const struct {
        const char* what;
        ScriptedDriver driver;
        QList<std::optional<SensorWindow>> expected;
        QStringList formatsSet;
    } cases[] = {
        {"a USB video camera, which reports no crop", ScriptedDriver{R::Nothing},
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}, {}},
        {"a scaler: every mode shows the whole sensor", ScriptedDriver{R::Selection},
         {whole, whole, whole, whole, whole}, {"2592x1944", "1280x720", "1280x720", "640x480", "2592x1944"}},
        {"a driver that cuts its smaller modes from the middle, by the older calls",
         ScriptedDriver{R::OlderCrop, centred},
         {SensorWindow{centred({2592, 1944})}, SensorWindow{centred({1280, 720})}, SensorWindow{centred({1280, 720})},
          SensorWindow{centred({1280, 720})}, SensorWindow{centred({640, 480})}},
         {"2592x1944", "1280x720", "1280x720", "640x480", "2592x1944"}},
        {"a grid of pixels twice as tall as wide", ScriptedDriver{R::Selection, ScriptedDriver{}.cropFor, {2, 1}},
         QList<std::optional<SensorWindow>>(5, SensorWindow{sensor, {2, 1}}),
         {"2592x1944", "1280x720", "1280x720", "640x480", "2592x1944"}},
        {"a pixel aspect the driver leaves at 0", ScriptedDriver{R::Selection, ScriptedDriver{}.cropFor, {0, 0}},
         QList<std::optional<SensorWindow>>(5, std::nullopt), {}},
        {"busy: another program streams", ScriptedDriver{R::Selection, ScriptedDriver{}.cropFor, {1, 1}, true},
         QList<std::optional<SensorWindow>>(5, std::nullopt), {}},
        {"a size the driver changes", ScriptedDriver{R::Selection, ScriptedDriver{}.cropFor, {1, 1}, false, {640, 480}},
         {whole, whole, whole, whole, std::nullopt}, {"2592x1944", "1280x720", "1280x720", "1280x960", "2592x1944"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDriver driver = c.driver;
        const QList<std::optional<SensorWindow>> windows =
            readSensorWindows([&driver](unsigned long request, void* argument) { return driver(request, argument); }, modes);
        EXPECT_EQ(windows, c.expected);
        EXPECT_EQ(driver.formatsSet, c.formatsSet) << driver.formatsSet.join(", ").toStdString();
        EXPECT_EQ(driver.fourcc, yuyv) << "the node's own format at the end";
        EXPECT_EQ(driver.size, QSize(2592, 1944));
    }
}
