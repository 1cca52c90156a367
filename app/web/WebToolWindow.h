#pragma once

#include <QByteArray>

class QWidget;

// What opening a web tool needs from the tool's browser window: the widget to
// show, and the digest of the outside-services notice the user last agreed to
// in it ("DisclosureHash" of the window's saved state).
class WebToolWindow
{
public:
    virtual ~WebToolWindow() = default;
    virtual QWidget* widget() = 0;
    virtual QByteArray disclosureHash() const = 0;
    // Records the digest and saves the window's state with the preferences.
    virtual void setDisclosureHash(const QByteArray& hash) = 0;
};
