#pragma once

#include <QByteArray>

#include <memory>

struct _XDisplay;

// Whether the display is lit, as the windowing system tells it.
enum class DisplayState { Unknown, On, Off };

// Reads the X server's power and screen-saver state: the display counts as
// off while DPMS holds it in standby, suspend or off, or while the screen
// saver blanks it. Without an X server that has either extension the state
// is unknown. GUI thread only.
class DisplayPower
{
public:
    // The program's own X connection when it runs on the xcb platform and
    // the server can tell; null otherwise (another platform, offscreen).
    static std::unique_ptr<DisplayPower> forApplication();
    // A connection of its own to the named X display; `canTell` is false
    // when it could not connect or the server has neither extension.
    explicit DisplayPower(const QByteArray& displayName);
    ~DisplayPower();
    DisplayPower(const DisplayPower&) = delete;
    DisplayPower& operator=(const DisplayPower&) = delete;

    bool canTell() const;
    DisplayState state() const;

private:
    explicit DisplayPower(_XDisplay* shared);
    void learnExtensions();

    _XDisplay* display = nullptr;
    bool owned = false;
    bool dpms = false;        // the server has DPMS and the display takes it
    bool screenSaver = false; // the server has the screen-saver extension
};
