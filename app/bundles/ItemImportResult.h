#pragma once

// What importing one checked item of a bundle came to. The import dialog
// names the Failed ones in one message after the run.
enum class ItemImportResult {
    Imported,  // the item's destination now holds what the bundle carries
    Unchanged, // nothing to do (already in place, or an item that cannot be imported)
    Failed,    // a read, extraction or write failed; the old file is left as it was
};
