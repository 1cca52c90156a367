#include "support/TempFolder.h"
#include "utils/Image.h"
#include "utils/ImageMatch.h"
#include "utils/Vedio.h"

#include <gtest/gtest.h>

#include <cmath>

using utils::Image;

namespace {

// A back end that says when it is destroyed.
struct CountedImpl : utils::ImageImpl {
    explicit CountedImpl(int& count) : destroyed(count) {}
    ~CountedImpl() override { ++destroyed; }
    int& destroyed;
};

} // namespace

TEST(KitImage, TheResolutionIsKeptWithinItsLimit)
{
    Image image;
    EXPECT_EQ(image.getDPIX(), 65535);
    EXPECT_EQ(image.getDPIY(), 65535);
    const struct {
        std::function<void(Image&)> set;
        uint16_t x, y;
    } steps[] = {
        {[](Image& i) { i.setDPI(300, 300); }, 300, 300},   {[](Image& i) { i.setDPI(300, 1200); }, 300, 300},
        {[](Image& i) { i.setDPIX(1000); }, 1000, 300},     {[](Image& i) { i.setDPIX(1001); }, 1000, 300},
        {[](Image& i) { i.setDPIY(0); }, 1000, 0},          {[](Image& i) { i.setDPI(1001, 20); }, 1000, 0},
    };
    for (const auto& step : steps) {
        step.set(image);
        uint16_t x = 1, y = 1;
        image.getDPI(x, y);
        EXPECT_EQ(x, step.x) << &step - steps;
        EXPECT_EQ(y, step.y) << &step - steps;
    }
    EXPECT_EQ(image.actualWidth(), 0.0f);
    EXPECT_TRUE(std::isnan(image.actualHeight())) << "no pixels at no resolution";
}

TEST(KitImage, EveryPixelOperationAnswersNotSupportedAndChangesNothing)
{
    Image image, target, mask;
    image.setDPI(200, 100);
    const float weights[] = {0.5f, 0.5f};
    const uint8_t bytes[] = {1, 2, 3};
    const std::function<SdkError()> operations[] = {
        [&] { return image.adaptiveBrightnessContrast(); },
        [&] { return image.adaptiveGlobalThreshold(target); },
        [&] { return image.adaptiveLocalThreshold(Image::adaptiveMethod::Mean, 3, 1.0); },
        [&] { return image.applyAlphaMask(target, mask, 10); },
        [&] { return image.applyImageMask(mask, utils::Color::Red); },
        [&] { return image.applySMask(true, false, true); },
        [&] { return image.errorDiffusionDither(Image::errorDiffusionType::FloydSteinberg, 128); },
        [&] { return image.errorDiffusionDither(target, 2, 1, weights, 128); },
        [&] { return image.gammaCorrection(-5); },
        [&] { return image.orderedDither(target, Image::OrderedDitherType::Bayer4, 1); },
        [&] { return image.resizeTo(10, 10); },
        [&] { return image.resizeWithDPI(target, 100, 200, 100, 200); },
        [&] { return image.reverse(); },
        [&] { return image.rotate(90, true); },
        [&] { return image.setAlpha(target, 50); },
        [&] { return image.setBrightnessContrast(1, 2); },
        [&] { return image.sketch(3); },
        [&] { return image.threshold(target, 4); },
        [&] { return image.toGray(); },
        [&] { return image.zoomROI(0, 0, 5, 5, 2, 2, 0, 0); },
        [&] { return image.readFromMemory(bytes, 3); },
        [&] { return image.setData(bytes, 3, 1, 1); },
        [&] { return image.save("/nonexistent/out.png"); },
        [&] { return utils::ImageMatch().setImage(image); },
        [&] { return utils::ImageMatch().setImage(Image()); },
        [&] { return utils::Vedio().open(0); },
        [&] { return utils::Vedio(0).grab(); },
        [&] { return utils::Vedio().capture(target); },
        [&] { return utils::Vedio(utils::path("/dev/video0")).fetch(target); },
    };
    for (const auto& operation : operations) {
        EXPECT_EQ(operation(), SdkError::NotSupported) << &operation - operations;
        EXPECT_EQ(image.getDPIX(), 200);
        EXPECT_TRUE(image.empty());
        EXPECT_EQ(target.getDPIX(), 65535);
    }
    EXPECT_FALSE(utils::ImageMatch().imageMatch(image, 0.5));
    EXPECT_EQ(Image::makeImage(10, 10, utils::Color::White), nullptr);
    EXPECT_EQ(Image::makeImage("picture.png"), nullptr);
    EXPECT_EQ(image.base64Encode("png"), "");
    EXPECT_EQ(utils::Vedio::getCameraCount(), 0u);
    EXPECT_FALSE(utils::Vedio().isOpen());
}

TEST(KitImage, OpenAndDecodeAnswerWhatTheFileAndTextAllow)
{
    kittest::TempFolder folder;
    Image image;
    EXPECT_EQ(image.open(folder.write("picture.png", "not empty")), SdkError::NotSupported);
    EXPECT_EQ(image.open(folder.file("missing.png")), SdkError::NotFound);
    EXPECT_EQ(image.open(folder.write("empty.png", "")), SdkError::OpenFailed);
    EXPECT_EQ(image.base64Decode(""), SdkError::InvalidArgument);
    EXPECT_EQ(image.base64Decode("YWJj"), SdkError::NotSupported);
}

TEST(KitImage, TheImageOwnsItsBackEndAndNeverSharesIt)
{
    int destroyed = 0;
    Image image(new CountedImpl(destroyed), 300, 600);
    const Image copy(image);
    EXPECT_EQ(copy.getImpl(), nullptr);
    EXPECT_EQ(copy.getDPIY(), 600);
    Image moved(std::move(image));
    EXPECT_EQ(image.getImpl(), nullptr);
    EXPECT_NE(moved.getImpl(), nullptr);
    const utils::ImageImpl* kept = moved.getImpl();
    moved.setImpl(kept);  // not owned: nothing changes
    EXPECT_EQ(moved.getImpl(), kept);
    moved.setImpl(new CountedImpl(destroyed));
    EXPECT_EQ(destroyed, 1);
    Image other;
    other = std::move(moved);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(other.getDPIX(), 300);
    other.close();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(other.getImpl(), nullptr);
}
