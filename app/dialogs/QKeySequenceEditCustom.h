#pragma once

#include <QKeySequenceEdit>

class QLineEdit;

// A key-sequence edit in the theme's colours: the inner line edit shows
// whether the edit has the focus (the theme's "KeySeqEditActive" and
// "KeySeqEditInactive" style sheets).
class QKeySequenceEditCustom : public QKeySequenceEdit
{
    Q_OBJECT
public:
    explicit QKeySequenceEditCustom(QWidget* parent = nullptr);

protected:
    // Neither handler passes the event on: the toolkit's edit reports the
    // sequence as finished on every focus loss, which would enter the shown
    // sequence again whenever the user clicks elsewhere.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QLineEdit* findLineEdit(QObject* parent) const;
    void applyStyleSheet(const char* name);

    QLineEdit* lineEdit = nullptr; // the toolkit's inner line edit; null when not found
};
