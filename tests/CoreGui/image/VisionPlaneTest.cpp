#include "image/VisionPlane.h"

#include <gtest/gtest.h>

#include <vector>

TEST(VisionPlane, MatrixHeaderOverTheFirstPlane)
{
    std::vector<uchar> luminance(704 * 480);
    std::vector<uchar> chroma(704 * 240);
    luminance[704 * 2 + 5] = 77;
    const VisionPlaneList planes{{.data = luminance.data(), .lineStep = 704}, {.data = chroma.data(), .lineStep = 704}};
    const cv::Mat mat = planeToMat(QSize(640, 480), planes);
    EXPECT_EQ(mat.rows, 480);
    EXPECT_EQ(mat.cols, 640);
    EXPECT_EQ(mat.type(), CV_8UC1);
    EXPECT_EQ(mat.step[0], 704u);
    EXPECT_EQ(mat.data, luminance.data()) << "nothing is copied";
    EXPECT_EQ(mat.at<uchar>(2, 5), 77);

    EXPECT_TRUE(planeToMat(QSize(640, 480), {}).empty());
    EXPECT_TRUE(planeToMat(QSize(640, 480), {{.data = nullptr, .lineStep = 704}}).empty());
}

TEST(VisionPlane, HoldsOnlyPointersIntoItsBytes)
{
    std::vector<uchar> bytes(64);
    const VisionPlane plane{8, 8, bytes.data(), 8, int(bytes.size())};
    EXPECT_TRUE(plane.holds(bytes.data()));
    EXPECT_TRUE(plane.holds(bytes.data() + 63));
    EXPECT_FALSE(plane.holds(bytes.data() + 64));
    EXPECT_FALSE(VisionPlane{}.holds(bytes.data()));
}
