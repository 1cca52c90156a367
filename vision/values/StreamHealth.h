#pragma once

// How a camera's frames come, as its capture worker sees it. Live: frames
// arrive (or none is due). Lost: the camera stopped answering and the worker
// keeps asking. The others end the capture: the worker has stopped itself
// and the camera must be started again.
enum class StreamHealth : int {
    Live = 0,
    Lost = 1,
    TooLarge = 2,     // a picture above the download limit
    LoginRefused = 3, // the camera refused the login it was given (or its absence)
    Unreadable = 4,   // a stream the worker cannot read on (a part header that does not end)
    LoginUnsupported = 5, // the camera asks for a login by a scheme the worker does not answer (NTLM)
};

// A health that stopped the capture.
constexpr bool endsCapture(StreamHealth health)
{
    return health == StreamHealth::TooLarge || health == StreamHealth::LoginRefused || health == StreamHealth::Unreadable
           || health == StreamHealth::LoginUnsupported;
}
