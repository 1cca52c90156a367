#pragma once

#include <QObject>

class AppContext;
class QWidget;

// The main window's title: the project's name ("<untitled>" while it has
// none) with " *" while it is modified, then the machine, a profile other
// than the core one and "(Beginner Mode)". GUI thread only.
class WindowTitle
{
public:
    // Follows the machine session's device changes and the project's
    // replacement, edits and history from here on.
    WindowTitle(AppContext& context, QWidget& window);
    WindowTitle(const WindowTitle&) = delete;
    WindowTitle& operator=(const WindowTitle&) = delete;

    // Sets the title; unless `force`, only when the project's modified state
    // differs from what the title shows (and never without a project).
    void update(bool force);
    bool showsModified() const { return titleShowsModified; }

private:
    AppContext& context;
    QWidget& window;
    bool titleShowsModified = false;
    // The connections' receiver: they end with the title.
    QObject follower;
};
