#pragma once

#include <functional>
#include <optional>

// How a PDF import picks one of several pages. With Ctrl held the page after
// the one imported last is taken without asking; otherwise the user is asked
// for a number from 1 to the page count. Tests give their own answers.
// hook-given: ctrlHeld and askPage, by the import that asks
struct PdfPageChooser {
    std::function<bool()> ctrlHeld;
    // The chosen page (1 to count), or nothing when the user cancelled.
    std::function<std::optional<int>(int count)> askPage;

    // The keyboard's state and the page-number dialog over the main window.
    static PdfPageChooser interactive();
};
