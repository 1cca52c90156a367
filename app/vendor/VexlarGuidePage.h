#pragma once

#include <QSize>
#include <QString>

class QBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;
class QWizardPage;

// The building blocks of the Vexlar guides' pages: rows centred between
// stretches, pictures scaled to their labels, instruction texts.
namespace vexlarguide {

// The page's column of rows, with its contents margins.
QVBoxLayout* pageColumn(QWizardPage* page);
// A label with empty text showing the resource's picture scaled to it.
QLabel* picture(const QString& resource, QSize maximum, QWidget* parent);
// A word-wrapped text (rich text when it holds markup) in the given point
// size (0: the default font).
QLabel* text(const QString& content, int pointSize, QWidget* parent);
// Adds the widget to the column, centred between two stretches.
void addCentred(QBoxLayout* column, QWidget* widget);
// Two expanding spacers around what is added between them.
void addVerticalStretch(QBoxLayout* column);

// The page background of every Vexlar guide.
inline const char* backgroundPixmap() { return ":/res/vexlar/quorvel_bulb_blur.png"; }
// The pictures' largest size on most pages.
inline QSize pictureSize() { return {745, 365}; }

} // namespace vexlarguide
