#include "shell/DisplayPower.h"

#include <QGuiApplication>

// The X headers last, and this file outside the unity batches: their macros
// (None, Bool, Status, ...) would reach the toolkit's headers.
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>

namespace {

bool hasDpms(Display* display)
{
    int event = 0;
    int error = 0;
    return DPMSQueryExtension(display, &event, &error) && DPMSCapable(display);
}

bool hasScreenSaver(Display* display)
{
    int event = 0;
    int error = 0;
    return XScreenSaverQueryExtension(display, &event, &error);
}

bool dpmsOff(Display* display)
{
    CARD16 level = DPMSModeOn;
    BOOL enabled = False;
    return DPMSInfo(display, &level, &enabled) && enabled && level != DPMSModeOn;
}

bool screenBlanked(Display* display)
{
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info)
        return false;
    const bool blanked =
        XScreenSaverQueryInfo(display, DefaultRootWindow(display), info) && info->state == ScreenSaverOn;
    XFree(info);
    return blanked;
}

} // namespace

std::unique_ptr<DisplayPower> DisplayPower::forApplication()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display())
        return nullptr;
    std::unique_ptr<DisplayPower> power(new DisplayPower(x11->display()));
    if (!power->canTell())
        return nullptr;
    return power;
}

DisplayPower::DisplayPower(const QByteArray& displayName) : display(XOpenDisplay(displayName.constData())), owned(true)
{
    learnExtensions();
}

DisplayPower::DisplayPower(_XDisplay* shared) : display(shared)
{
    learnExtensions();
}

// A server's extensions do not change while the connection lasts: asked once,
// not on every poll.
void DisplayPower::learnExtensions()
{
    dpms = display && hasDpms(display);
    screenSaver = display && hasScreenSaver(display);
}

DisplayPower::~DisplayPower()
{
    if (owned && display)
        XCloseDisplay(display);
}

bool DisplayPower::canTell() const
{
    return dpms || screenSaver;
}

DisplayState DisplayPower::state() const
{
    if (!canTell())
        return DisplayState::Unknown;
    return (dpms && dpmsOff(display)) || (screenSaver && screenBlanked(display)) ? DisplayState::Off
                                                                                 : DisplayState::On;
}
