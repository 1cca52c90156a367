#pragma once

class AppContext;

// The camera service as the main window runs it. Its own file, the one of the
// program that includes the camera library's headers.

// Shuts the service down, sets its USB source (the toolkit's multimedia
// cameras when useDefaultCapture, else the system's media capture), gives it
// the program's statistics store and starts it again.
void restartCameraService(bool useDefaultCapture);
// New camera streams take the context's preferences ("DarkBackground",
// "CameraModeFps", "CameraPreviewFps", "CameraPreviewQuality") and the theme's
// major grid colour, read as each stream is made, as a panel starts its
// preview and as it renders a preview frame.
void installCameraStreamLook(const AppContext& context);
// Stops the sources and joins their threads, and forgets the look.
void shutdownCameraService();
