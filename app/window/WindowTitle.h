#pragma once

#include <QMetaObject>

class AppContext;
class QWidget;

// The main window's title: the project's name ("<untitled>" while it has
// none) with " *" while it is modified, then the machine, a profile other
// than the core one and "(Beginner Mode)". GUI thread only.
class WindowTitle
{
public:
    // Follows the machine session's device changes from here on.
    WindowTitle(AppContext& context, QWidget& window);
    ~WindowTitle();
    WindowTitle(const WindowTitle&) = delete;
    WindowTitle& operator=(const WindowTitle&) = delete;

    // Sets the title; unless `force`, only when the project's modified state
    // differs from what the title shows (and never without a project).
    void update(bool force);
    // A replaced project, changed tabs or material height: the title shows
    // the project as it is now; false for another application event's code.
    bool followEvent(int code);
    bool showsModified() const { return titleShowsModified; }

private:
    AppContext& context;
    QWidget& window;
    bool titleShowsModified = false;
    QMetaObject::Connection deviceChanges;
};
