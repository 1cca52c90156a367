#include "image/VisionPlane.h"

#include <gtest/gtest.h>

#include <vector>

TEST(VisionPlane, MatrixHeaderOverTheFirstPlane)
{
    std::vector<uchar> luminance(704 * 480);
    std::vector<uchar> chroma(704 * 240);
    luminance[704 * 2 + 5] = 77;
    const VisionPlaneList planes{{luminance.data(), 704}, {chroma.data(), 704}};
    const cv::Mat mat = planeToMat(QSize(640, 480), planes);
    EXPECT_EQ(mat.rows, 480);
    EXPECT_EQ(mat.cols, 640);
    EXPECT_EQ(mat.type(), CV_8UC1);
    EXPECT_EQ(mat.step[0], 704u);
    EXPECT_EQ(mat.data, luminance.data()) << "nothing is copied";
    EXPECT_EQ(mat.at<uchar>(2, 5), 77);

    EXPECT_TRUE(planeToMat(QSize(640, 480), {}).empty());
    EXPECT_TRUE(planeToMat(QSize(640, 480), {{nullptr, 704}}).empty());
}
