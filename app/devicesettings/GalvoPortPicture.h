#pragma once

#include <QPixmap>
#include <QRect>

class QLabel;

// The live picture of a galvo board's sixteen input lines on a label: one
// 12-pixel cell per line with its number, grey while the line is not in use,
// otherwise green while the input is on and red while it is off. A tick
// repaints only the cells whose level changed; a new in-use mask repaints all.
class GalvoPortPicture
{
public:
    static constexpr int lineCount = 16;
    static constexpr int width = 224;
    static constexpr int height = 12;

    explicit GalvoPortPicture(QLabel& label);

    // Where line n's cell lies in the picture.
    static QRect cell(int line);

    // The lines in use (bit n: line n); repaints every cell once the
    // picture exists. Answers whether the mask changed.
    bool setMask(quint16 mask);
    quint16 mask() const { return inUse; }
    // One timer tick: makes the picture on the first, then draws the lines'
    // levels (bit n set: input n on).
    void tick(int levels);
    // Paints the cells whose level differs from the last drawn (all with
    // force) and hands the picture to the label.
    void draw(int levels, bool force);
    int levels() const { return drawn; }
    const QPixmap& picture() const { return pixmap; }

private:
    QLabel& label;
    QPixmap pixmap;
    quint16 inUse = 0xFFFF;
    int drawn = 0;
};
