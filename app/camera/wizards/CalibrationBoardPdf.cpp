#include "camera/wizards/CalibrationBoardPdf.h"

#include "camera/wizards/CameraCalibrationWizardJob.h"
#include "messages/MessageBoxes.h"
#include "widgets/FileDialog.h"

#include "base/FileContents.h"

#include <opencv2/aruco.hpp>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QUrl>

namespace {

constexpr int boardResolution = 1200; // dots per inch of the page's drawing
constexpr double mmPerInch = 25.4;
constexpr double checkLineMm = 100.0;

QString boardText(const char* source)
{
    return QCoreApplication::translate("CalibrationBoardPdf", source);
}

double dots(double mm)
{
    return mm / mmPerInch * boardResolution;
}

// One tag's black cells, each a filled square: crisp at any printer's resolution.
void drawTag(QPainter& painter, const cv::Ptr<cv::aruco::Dictionary>& dictionary, int id, QPointF topLeftMm,
             double sideMm)
{
    cv::Mat cells;
    const int cellCount = dictionary->markerSize + 2; // the code and its black border
    cv::aruco::drawMarker(dictionary, id, cellCount, cells, 1);
    const double cellMm = sideMm / cellCount;
    for (int row = 0; row < cellCount; ++row)
        for (int column = 0; column < cellCount; ++column)
            if (cells.at<uchar>(row, column) < 128)
                painter.fillRect(QRectF(dots(topLeftMm.x() + column * cellMm), dots(topLeftMm.y() + row * cellMm),
                                        dots(cellMm), dots(cellMm)),
                                 Qt::black);
}

void drawBoard(QPainter& painter, const QSizeF& pageMm)
{
    const CalibrationFrameJob board; // the board the wizard's search expects
    const double pitch = board.tagSize + board.tagGap;
    const QSizeF boardMm(board.gridColumns * pitch - board.tagGap, board.gridRows * pitch - board.tagGap);
    const QPointF originMm((pageMm.width() - boardMm.width()) / 2, (pageMm.height() - boardMm.height()) / 2);
    const cv::Ptr<cv::aruco::Dictionary> dictionary = cv::aruco::getPredefinedDictionary(cv::aruco::DICT_APRILTAG_36h11);
    for (int row = 0; row < board.gridRows; ++row)
        for (int column = 0; column < board.gridColumns; ++column)
            drawTag(painter, dictionary, board.firstTagId + row * board.gridColumns + column,
                    originMm + QPointF(column * pitch, row * pitch), board.tagSize);
    // Below the board: the scale check and what the page is.
    const double below = originMm.y() + boardMm.height() + 6.0;
    painter.setPen(QPen(Qt::black, dots(0.3)));
    painter.drawLine(QPointF(dots(originMm.x()), dots(below)), QPointF(dots(originMm.x() + checkLineMm), dots(below)));
    QFont font = painter.font();
    font.setPointSizeF(8.0);
    painter.setFont(font);
    painter.drawText(QRectF(dots(originMm.x()), dots(below + 1.5), dots(boardMm.width()), dots(8.0)),
                     Qt::AlignLeft | Qt::TextWordWrap,
                     boardText("Lens calibration board. Print at actual size (100 %, no fitting to the page): "
                               "the line above is 100 mm and each tag 20 mm wide. Glue it flat onto something rigid."));
}

} // namespace

bool writeCalibrationBoardPdf(const QString& path, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        QPdfWriter pdf(&file);
        pdf.setResolution(boardResolution);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        pdf.setTitle(boardText("Lens calibration board"));
        pdf.setCreator(QStringLiteral("Corvane"));
        QPainter painter(&pdf);
        drawBoard(painter, QPageSize(QPageSize::A4).size(QPageSize::Millimeter));
    }
    if (!commitSaveFile(file)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

void offerCalibrationBoardPdf(QWidget* parent)
{
    const QStringList chosen =
        openFilesDialog(parent, boardText("Save the Calibration Board"), boardText("PDF files (*.pdf)"), QDir::homePath(),
                        SaveFile, QStringLiteral("calibration-board.pdf"), QStringLiteral("pdf"));
    if (chosen.isEmpty())
        return;
    QString error;
    if (!writeCalibrationBoardPdf(chosen.first(), &error)) {
        showWarningMessage(boardText("Save the Calibration Board"),
                           boardText("The board could not be saved to %1: %2").arg(QDir::toNativeSeparators(chosen.first()), error),
                           false, false, parent);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(chosen.first()));
}
