// The printable calibration board read back as a printer reads it: poppler's
// pdfinfo and pdftoppm give the page and its picture, and OpenCV's own
// AprilTag search finds every tag of the board, in its place and at its size.
#include "camera/wizards/CalibrationBoardPdf.h"

#include "MatPictures.h"
#include "ScopedFileSizeLimit.h"

#include <opencv2/aruco.hpp>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

QString popplerOutput(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << tool.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << tool.toStdString() << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

TEST(CalibrationBoardPdf, APrinterFindsEveryTagAtItsSizeAndPlace)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("board.pdf"));
    QString error;
    ASSERT_TRUE(writeCalibrationBoardPdf(path, &error)) << error.toStdString();
    const QString info = popplerOutput(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QStringLiteral("595 x 842 pts (A4)"))) << info.toStdString();

    constexpr double dpi = 100.0;
    popplerOutput(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                               QStringLiteral("-png"), QStringLiteral("-singlefile"), path,
                                               folder.filePath(QStringLiteral("page"))});
    const cv::Mat page = greyMatOfFile(folder.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.empty());
    std::vector<int> ids;
    std::vector<std::vector<cv::Point2f>> corners;
    cv::aruco::detectMarkers(page, cv::aruco::getPredefinedDictionary(cv::aruco::DICT_APRILTAG_36h11), corners, ids);
    std::map<int, cv::Point2f> topLeft;
    const double pixelsPerMm = dpi / 25.4;
    for (size_t i = 0; i < ids.size(); ++i) {
        topLeft[ids[i]] = corners[i][0];
        EXPECT_NEAR(cv::norm(corners[i][1] - corners[i][0]) / pixelsPerMm, 20.0, 0.5) << "tag " << ids[i];
    }
    ASSERT_EQ(topLeft.size(), 54u) << "6 x 9 tags";
    EXPECT_EQ(topLeft.begin()->first, 42);
    EXPECT_EQ(topLeft.rbegin()->first, 95);
    // Row by row from the top left, 30 mm apart: the board the wizard's search expects.
    const cv::Point2f first = topLeft.at(42);
    for (const auto& [id, corner] : topLeft) {
        const int row = (id - 42) / 6;
        const int column = (id - 42) % 6;
        EXPECT_NEAR((corner.x - first.x) / pixelsPerMm, column * 30.0, 0.5) << "tag " << id;
        EXPECT_NEAR((corner.y - first.y) / pixelsPerMm, row * 30.0, 0.5) << "tag " << id;
    }
}

// A file that cannot be written is said, and leaves nothing behind.
TEST(CalibrationBoardPdf, AFailedWriteSaysWhyAndLeavesNoFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("board.pdf"));
    QString error;
    {
        const ScopedFileSizeLimit limit(4096);
        EXPECT_FALSE(writeCalibrationBoardPdf(path, &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(writeCalibrationBoardPdf(folder.filePath(QStringLiteral("missing/board.pdf")), &error));
}
