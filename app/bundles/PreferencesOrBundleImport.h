#pragma once

class AppContext;
class QWidget;

// The window's Import Preferences: the user picks a preferences file or a
// bundle ("qvprefs", "qvzip", "qvvendor"; refused while a project is open).
// A preferences file replaces "prefs.ini" (the old one kept as a dated
// backup) and is read and applied again; a bundle opens the bundle import,
// which asks before it replaces anything. Message boxes and dialogs go over
// parent.
void importPreferencesOrBundle(AppContext& context, QWidget* parent);
