#pragma once

#include "utils/UtilsFriends.h"
#include "utils/debug/SdkError.h"
#include "utils/filesystem/Path.h"

#include <memory>
#include <string>

namespace utils {

// A shared library loaded by path (dlopen) and its symbols looked up by name, each name asked
// of the system once and then answered from the loader's cache (a missing one as null).
// Copies share the loaded library and the cache: the last copy to close or go unloads it.
// The static forms keep one loader per path for the whole process, so every caller of one path
// shares one library. Failures are one Error line; nothing throws.
class LibraryLoader {
public:
    LibraryLoader();
    explicit LibraryLoader(const path& file);
    LibraryLoader(const LibraryLoader& other);
    LibraryLoader& operator=(const LibraryLoader& other);
    ~LibraryLoader();

    // Closes first. NotFound (0x230003) for a path that names nothing, LoadFailed (0x230005)
    // when the system refuses the file ("Failed to load library: errno, message").
    SdkError open(const path& file);
    bool isOpen() const;
    // Null for a name the library does not export; without a library, null and one Error line.
    void* getFuncAddress(const std::string& name) const;
    void close();

    // The process's loader for the path, loaded on first use; empty (with the open's code in
    // error) when it does not load, and tried again on the next call.
    static std::shared_ptr<LibraryLoader> loadLibrary(const path& file, SdkError& error);
    static void* getFuncAddress(const path& file, const std::string& name, SdkError& error);

private:
    friend struct _impl::TestAccess;
    struct Module;
    std::shared_ptr<Module> module_;
};

} // namespace utils
