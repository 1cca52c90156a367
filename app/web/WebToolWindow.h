#pragma once

#include <QByteArray>

class QWidget;

// What opening a web tool needs from the tool's window: the widget, the
// digest of the outside-services notice the user last agreed to in it
// ("DisclosureHash" of the window's saved state), and the way to bring it up.
class WebToolWindow
{
public:
    virtual ~WebToolWindow() = default;
    virtual QWidget* widget() = 0;
    virtual QByteArray disclosureHash() const = 0;
    // Records the digest and saves the window's state with the preferences.
    virtual void setDisclosureHash(const QByteArray& hash) = 0;
    // Brings the tool up once the notice is agreed to, on every choice of it.
    virtual void activate() = 0;
};
