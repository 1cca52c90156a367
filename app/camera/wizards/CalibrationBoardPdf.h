#pragma once

#include <QString>

class QWidget;

// The lens calibration board as a printable PDF: the AprilTag 36h11 tags the
// calibration wizard looks for (ids 42 to 95 row by row, 6 columns by 9
// rows, 20 mm tags with 10 mm gaps), drawn at their true size on an A4 page
// with a 100 mm line to check the print's scale. Written through QSaveFile;
// false with the reason in `error` when the file cannot be written.
bool writeCalibrationBoardPdf(const QString& path, QString* error);

// Asks where to save the board (the program's file dialog), writes it and
// opens it in the desktop's viewer to be printed; a failure is said in a
// message naming the file.
void offerCalibrationBoardPdf(QWidget* parent);
