#include "image/ImageMatrix.h"

#include <gtest/gtest.h>

TEST(ImageMatrix, TheRotateFlagTurnsThePictureAndReportsItsSize)
{
    QImage picture(640, 480, QImage::Format_ARGB32);
    picture.fill(qRgba(0, 0, 0, 0));
    picture.setPixel(0, 0, qRgba(200, 10, 10, 255)); // top left
    QSize size;
    const cv::Mat turned = imageToMatrix(picture, true, true, size);
    EXPECT_EQ(size, QSize(480, 640));
    EXPECT_EQ(turned.rows, 640);
    EXPECT_EQ(turned.cols, 480);
    ASSERT_EQ(turned.type(), CV_8UC4);
    // +90 degrees (clockwise on screen): the top left corner goes to the top right.
    EXPECT_EQ(turned.at<cv::Vec4b>(0, 479)[2], 200);
    for (int y = 0; y < turned.rows; y += 37)
        for (int x = 0; x < turned.cols; x += 29)
            EXPECT_EQ(turned.at<cv::Vec4b>(y, x)[3], 255) << x << "," << y;

    const cv::Mat grey = imageToMatrix(picture, false, false, size);
    EXPECT_EQ(size, QSize(640, 480));
    EXPECT_EQ(grey.type(), CV_8UC1);
    EXPECT_EQ(grey.rows, 480);
}
