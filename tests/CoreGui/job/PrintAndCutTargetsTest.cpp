#include "job/PrintAndCutTargets.h"

#include "AppStartupRecord.h"
#include "CoreGui/job/HeadPositionDriver.h"
#include "CoreGui/shapes/path/PathFixtures.h"
#include "GlobalStateFixture.h"
#include "MessageCapture.h"
#include "base/DebugLogFlag.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The fixture stands for the window: it records the check marks and counts the resets.
class PrintAndCutTargetsTest : public GlobalStateFixture, public PrintAndCutTargetView
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        setDebugLogFlag(true);
    }
    void showValid(bool first, bool second) override { checks = {first, second}; }
    void resetCommand() override
    {
        ++resets;
        targets().reset();
    }
    void TearDown() override
    {
        setDebugLogFlag(false);
        GlobalStateFixture::TearDown();
    }
    PrintAndCutTargets& targets() { return printAndCutTargets(); }
    // A w x h target shape with its lower left corner at (x, y), in the document.
    PathShape* mark(float x, float y, float w = 2, float h = 2)
    {
        auto* p = pathfix::polyline({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, true).release();
        document.AddShape(p, true);
        return p;
    }
    void recordBoth(PathShape* first, PathShape* second)
    {
        driver.head = {10, 10};
        setPrintAndCutTarget(targets(), first, &driver, nullptr);
        driver.head = {60, 10};
        setSecondPrintAndCutTarget(targets(), second, &driver, nullptr);
        ASSERT_TRUE(targets().valid1 && targets().valid2);
    }
    int countOf(const MessageCapture& capture, const QString& line)
    {
        return int(capture.messages().count(line));
    }

    ProjectDocument document;
    HeadPositionDriver driver;
    std::pair<bool, bool> checks{true, true};
    int resets = 0;
};

} // namespace

TEST_F(PrintAndCutTargetsTest, TheProcessOffsetIsTakenOffTheHeadPosition)
{
    UserDevice device;
    device.EnableProcessOffset = true;
    device.ProcessOffsetX = 2;
    device.ProcessOffsetY = 3;
    driver.head = {100, 50};
    PathShape* shape = mark(10, 20, 4, 2);
    setPrintAndCutTarget(targets(), shape, &driver, &device);
    EXPECT_TRUE(targets().valid1);
    EXPECT_EQ(targets().actual1, Point2(98, 47));
    EXPECT_EQ(targets().target1, Point2(12, 21));
    EXPECT_EQ(targets().shape1, shape);

    device.EnableProcessOffset = false;
    setSecondPrintAndCutTarget(targets(), mark(50, 20), &driver, &device);
    EXPECT_EQ(targets().actual2, Point2(100, 50));

    driver.answers = false;
    setPrintAndCutTarget(targets(), shape, &driver, &device);
    EXPECT_FALSE(targets().valid1);
    setSecondPrintAndCutTarget(targets(), shape, nullptr, &device);
    EXPECT_FALSE(targets().valid2);
}

TEST_F(PrintAndCutTargetsTest, PairsCloserThanOneMillimetreAreRefusedWhicheverIsSetLast)
{
    MessageCapture capture;
    PathShape* first = mark(10, 10);
    PathShape* second = mark(40, 10);
    struct Case {
        const char* name;
        Point2 firstHead;
        Point2 secondHead;
        PathShape* secondShape;
        bool valid;
    } cases[] = {
        {"apart", {10, 10}, {40, 10}, second, true},
        {"heads 0.5 mm apart", {10, 10}, {10.5f, 10}, second, false},
        {"targets 0.5 mm apart", {10, 10}, {40, 10}, nullptr, false},
    };
    for (const Case& c : cases) {
        capture.clear();
        PathShape* near = c.secondShape ? c.secondShape : mark(10.5f, 10);
        driver.head = c.firstHead;
        setPrintAndCutTarget(targets(), first, &driver, nullptr);
        driver.head = c.secondHead;
        setSecondPrintAndCutTarget(targets(), near, &driver, nullptr);
        EXPECT_EQ(targets().valid2, c.valid) << c.name;
        EXPECT_EQ(countOf(capture, " -- Not enough separation - aborted"), c.valid ? 0 : 1) << c.name;
        EXPECT_TRUE(capture.messages().contains("2nd Valid: " + QString(c.valid ? "true" : "false"))) << c.name;
    }

    // Setting the first pair again far from the second keeps the second...
    driver.head = {10, 10};
    setPrintAndCutTarget(targets(), first, &driver, nullptr);
    driver.head = {40, 10};
    setSecondPrintAndCutTarget(targets(), second, &driver, nullptr);
    driver.head = {12, 10};
    setPrintAndCutTarget(targets(), first, &driver, nullptr);
    EXPECT_TRUE(targets().valid2);
    EXPECT_EQ(targets().actual2, Point2(40, 10));
    // ...but not when the new first pair lands on the second.
    driver.head = {40.3f, 10};
    setPrintAndCutTarget(targets(), first, &driver, nullptr);
    EXPECT_TRUE(targets().valid1);
    EXPECT_FALSE(targets().valid2);
}

TEST_F(PrintAndCutTargetsTest, ValidationDropsTargetsWhoseShapesLeftOrMoved)
{
    MessageCapture capture;
    PathShape* first = mark(10, 10);
    PathShape* second = mark(60, 10);

    recordBoth(first, second);
    validatePrintAndCutTargets(targets(), &document, *this);
    EXPECT_TRUE(targets().valid1 && targets().valid2) << "an edit elsewhere keeps both";
    EXPECT_EQ(checks, std::make_pair(true, true));
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(countOf(capture, "validate reset"), 0);

    second->Translate({0.001f, 0});
    validatePrintAndCutTargets(targets(), &document, *this);
    EXPECT_FALSE(targets().valid1 || targets().valid2) << "moving the second target resets both";
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(targets().shape1, nullptr);

    recordBoth(first, second);
    capture.clear();
    document.RemoveShape(first, true);
    validatePrintAndCutTargets(targets(), &document, *this);
    EXPECT_FALSE(targets().valid1 || targets().valid2);
    EXPECT_EQ(countOf(capture, "validate reset"), 1);
    EXPECT_EQ(resets, 2);
    delete first;

    // With only the first pair, moving its shape keeps it; removing it resets.
    driver.head = {10, 10};
    setPrintAndCutTarget(targets(), second, &driver, nullptr);
    second->Translate({5, 0});
    validatePrintAndCutTargets(targets(), &document, *this);
    EXPECT_TRUE(targets().valid1);
    EXPECT_EQ(checks, std::make_pair(true, false));
    document.RemoveShape(second, true);
    validatePrintAndCutTargets(targets(), &document, *this);
    EXPECT_FALSE(targets().valid1);
    EXPECT_EQ(resets, 3);
    delete second;
}

TEST_F(PrintAndCutTargetsTest, OverlayCirclesTakeTheColoursOfTheState)
{
    PathShape* first = mark(20, 48, 10, 4);  // centre (25, 50)
    PathShape* second = mark(60, 48, 10, 4); // centre (65, 50)
    const auto render = [&](qreal zoom) {
        QImage image(200, 120, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        drawTargetOverlay(targets(), painter, QTransform::fromScale(zoom, zoom));
        return image;
    };
    // The ring of pen width 5 around radius r at x = centre + r.
    const auto ringAt = [](const QImage& image, int x, int y) { return image.pixelColor(x, y); };

    EXPECT_EQ(render(1), [] { QImage w(200, 120, QImage::Format_ARGB32); w.fill(Qt::white); return w; }())
        << "nothing without targets";

    driver.head = {10, 10};
    setPrintAndCutTarget(targets(), first, &driver, nullptr);
    QImage one = render(1);
    EXPECT_EQ(ringAt(one, 30, 50), QColor(Qt::red)) << "radius 5 px for a 10 x 4 mm target";
    EXPECT_EQ(ringAt(one, 25, 50), QColor(Qt::white)) << "transparent inside";
    EXPECT_EQ(ringAt(one, 34, 50), QColor(Qt::white));
    EXPECT_EQ(ringAt(one, 70, 50), QColor(Qt::white)) << "no second circle yet";

    driver.head = {60, 10};
    setSecondPrintAndCutTarget(targets(), second, &driver, nullptr);
    QImage two = render(1);
    EXPECT_EQ(ringAt(two, 30, 50), QColor(Qt::red));
    EXPECT_EQ(ringAt(two, 70, 50), QColor(Qt::blue));

    QImage zoomed = render(2);
    EXPECT_EQ(ringAt(zoomed, 60, 100), QColor(Qt::red)) << "zoom 2 doubles the radius";
    EXPECT_EQ(ringAt(zoomed, 55, 100), QColor(Qt::white));

    targets().alignScaled = true;
    QImage scaled = render(1);
    EXPECT_EQ(ringAt(scaled, 30, 50), QColor(Qt::green));
    EXPECT_EQ(ringAt(scaled, 70, 50), QColor(Qt::green));
    targets().alignUnscaled = true;
    QImage both = render(1);
    EXPECT_EQ(ringAt(both, 30, 50), QColor(Qt::cyan));
    EXPECT_EQ(ringAt(both, 70, 50), QColor(Qt::cyan));

    targets().reset();
    EXPECT_FALSE(targets().alignScaled || targets().alignUnscaled);
}
