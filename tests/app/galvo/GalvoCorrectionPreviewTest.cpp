#include "galvo/GalvoCorrectionTest.h"

#include "MessageCapture.h"
#include "Screenshots.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

// The lens correction preview, offscreen: the distances it logs and the
// picture it draws for given factors.

namespace {

class GalvoCorrectionPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialog.show();
        // The first drawing comes from the constructor's timer.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.picture().isNull(); }, 3000));
    }

    void set(const char* name, double value)
    {
        dialog.findChild<QDoubleSpinBox*>(QLatin1String(name))->setValue(value);
    }

    // The distances of the last logged block by name ("htop", "dia/", ...).
    QMap<QString, double> distances() const
    {
        static const QRegularExpression line(QStringLiteral("^(\\w+[\\\\/]?)= ([-0-9.e]+)$"));
        QMap<QString, double> found;
        for (const QString& message : capture.messages()) {
            if (message == "-------------------------")
                found.clear();
            const QRegularExpressionMatch m = line.match(message);
            if (m.hasMatch())
                found.insert(m.captured(1), m.captured(2).toDouble());
        }
        return found;
    }

    MessageCapture capture;
    GalvoCorrectionTest dialog;
};

TEST_F(GalvoCorrectionPreviewTest, NeutralFactorsLogTheBoxAsItIs)
{
    const QMap<QString, double> d = distances();
    ASSERT_EQ(d.size(), 8) << capture.messages().join('\n').toStdString();
    for (const char* side : {"htop", "hmid", "hbot", "vlft", "vmid", "vrgt"})
        EXPECT_NEAR(d.value(side), 80.0, 0.01) << side;
    EXPECT_NEAR(d.value("dia\\"), 80.0 * std::sqrt(2.0), 0.01);
    EXPECT_NEAR(d.value("dia/"), 80.0 * std::sqrt(2.0), 0.01);
    // The solver's sample reaches the log too.
    EXPECT_TRUE(capture.messages().contains("------ Solve ------"));
    // An undistorted square of 80 / 110 x 512 = 372 pixels about the centre
    // with its cross: three lines across every row and column inside it.
    const QImage picture = dialog.picture();
    const QRgb background = picture.pixel(5, 5);
    QList<int> columns, rows;
    for (int k = 0; k < 512; ++k) {
        if (picture.pixel(k, 150) != background)
            columns.append(k);
        if (picture.pixel(150, k) != background)
            rows.append(k);
    }
    EXPECT_EQ(columns, (QList<int>{69, 256, 442}));
    EXPECT_EQ(rows, (QList<int>{69, 256, 442}));
}

TEST_F(GalvoCorrectionPreviewTest, AnXBulgeMovesTheMiddleRowMostAndNoHeight)
{
    set("sbXBulge", 1.1);
    const QMap<QString, double> d = distances();
    EXPECT_GT(std::abs(d.value("hmid") - d.value("htop")), 0.5);
    EXPECT_NEAR(d.value("htop"), d.value("hbot"), 1e-6);
    for (const char* side : {"vlft", "vmid", "vrgt"})
        EXPECT_NEAR(d.value(side), 80.0, 0.01) << side;
    saveScreenshot(dialog, QStringLiteral("galvo-correction-preview"));
}

TEST_F(GalvoCorrectionPreviewTest, HalfTheXScaleHalvesTheWidths)
{
    set("sbXScale", 50);
    const QMap<QString, double> d = distances();
    for (const char* side : {"htop", "hmid", "hbot"})
        EXPECT_NEAR(d.value(side), 40.0, 0.01) << side;
    EXPECT_NEAR(d.value("vmid"), 80.0, 0.01);
}

TEST_F(GalvoCorrectionPreviewTest, AFieldOfZeroDrawsAnEmptyPictureAndLogsNothing)
{
    set("sbXBulge", 1.05);
    capture.clear();
    set("sbField", 0);
    EXPECT_TRUE(capture.messages().isEmpty()) << capture.messages().join('\n').toStdString();
    const QImage picture = dialog.picture().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), QSize(512, 512));
    const QRgb background = dialog.palette().color(QPalette::Window).rgb();
    for (int y = 0; y < picture.height(); y += 3)
        for (int x = 0; x < picture.width(); x += 3)
            ASSERT_EQ(picture.pixel(x, y), background) << x << "," << y;
}

} // namespace
