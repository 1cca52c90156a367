#pragma once

#include <QLabel>

// A label that paints its text shortened with "..." to fit its width.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit ElidedLabel(QWidget* parent = nullptr);
    ~ElidedLabel() override;

    void setElideMode(Qt::TextElideMode mode);
    Qt::TextElideMode elideMode() const { return mode; }
    // The text as painted (after the last elision step).
    QString elidedText() const { return elided; }

    // Recomputes the painted text when the label's text changed since the
    // last call; sets the minimum width to the first character and "...".
    void elideText();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Qt::TextElideMode mode = Qt::ElideRight;
    QString elided;
    QString lastFullText;
};
