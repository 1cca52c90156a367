#pragma once

class AppContext;

// Delete, and the delete half of Cut: the canvas tool may take the key for an
// edit of its own first; locked shapes stay (a note says how to unlock them).
void deleteSelection(AppContext& context, bool cut);
