#pragma once

#include <QDateTime>
#include <QDialog>

namespace Ui {
class HelpDialog;
}

// "Help and Notes" and "About": three fixed rich-text pages (hotkeys and
// gestures, usage notes, the about page with the build time and the credits
// of the components the program links). The owner picks the page and runs
// it modally; the Usage page is shown first.
class HelpDialog : public QDialog
{
    Q_OBJECT
public:
    enum Page : int { HotkeysPage = 0, UsagePage = 1, AboutPage = 2 };

    explicit HelpDialog(QWidget* parent = nullptr);
    ~HelpDialog() override;

    void showPage(Page page);
    Page currentPage() const;
    // The about page's text as built (once, at construction).
    QString aboutHtml() const;

    // "yyyy-MM-dd @ hh:mm:ss" of the moment, in UTC.
    static QString buildTimeText(const QDateTime& time);

private:
    Ui::HelpDialog* form;
};
