#pragma once

class AppContext;

// One command of the window, keyed by the object name of its action in the
// form ("actionUndo_History"): what it does, when it may run, and the
// documentation page of its tool bar button. A row whose work is not built
// yet is shown disabled and never runs.
struct CommandRow {
    const char* actionName = nullptr;
    // Null: the feature that owns the command connects the action itself; the
    // row keeps only its enable state and help topic.
    void (*run)(AppContext& context) = nullptr;
    // Null: enabled whenever the row is built.
    bool (*enabled)(const AppContext& context) = nullptr;
    // The documentation key of the command's tool bar button; null: none.
    const char* helpTopic = nullptr;
    bool built = true;
    // Null: none. The tool tip while the row's condition keeps the command
    // disabled (why it cannot run); the form's tool tip comes back once it may.
    const char* disabledTip = nullptr;
};
