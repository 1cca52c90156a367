#pragma once

#include <QTextBrowser>

// The update offer's change log: Markdown from the release files server.
// It loads nothing the text names (no images, no style sheets, local files
// included) and follows no link itself: links go to the web browser through
// openWebAddress, as web pages only.
class ChangeLogBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    explicit ChangeLogBrowser(QWidget* parent = nullptr);

    QVariant loadResource(int type, const QUrl& name) override;
};
