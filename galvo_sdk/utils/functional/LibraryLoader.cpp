#include "utils/functional/LibraryLoader.h"

#include "UtilsTestAccess.h"
#include "log/UtilsLog.h"
#include "utils/string/Format.h"
#include "utils/thread/SharedMutex.h"

#include <dlfcn.h>

#include <cerrno>
#include <map>
#include <shared_mutex>

namespace utils {

// One loaded library with the symbols asked of it; unloaded when the last loader lets go.
struct LibraryLoader::Module {
    void* handle = nullptr;
    mutable SharedMutex lock;
    std::map<std::string, void*> symbols;
    uint64_t systemLookups = 0;  // how often the system was asked

    explicit Module(void* loaded) : handle(loaded) {}
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    ~Module() { ::dlclose(handle); }
};

namespace {

// The process's loaders by path, released when the library unloads.
struct LoaderCache {
    SharedMutex lock;
    std::map<path, std::shared_ptr<LibraryLoader>> loaders;
};

LoaderCache& loaderCache()
{
    static LoaderCache cache;
    return cache;
}

std::shared_ptr<LibraryLoader> cachedLoader(const path& file)
{
    const auto found = loaderCache().loaders.find(file);
    return found == loaderCache().loaders.end() ? nullptr : found->second;
}

} // namespace

LibraryLoader::LibraryLoader() = default;

LibraryLoader::LibraryLoader(const path& file)
{
    open(file);
}

LibraryLoader::LibraryLoader(const LibraryLoader& other) = default;

LibraryLoader& LibraryLoader::operator=(const LibraryLoader& other) = default;

LibraryLoader::~LibraryLoader() = default;

SdkError LibraryLoader::open(const path& file)
{
    close();
    if (!file.isExist()) {
        UTILS_LOG(Error).write("library load failed: path not found.");
        return SdkError::NotFound;
    }
    errno = 0;
    void* handle = ::dlopen(file.getPathA().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const int code = errno;
        const char* message = ::dlerror();
        UTILS_LOG(Error).write("library load failed: ").write(
            format("Failed to load library: %d, %s\n", code, message ? message : ""));
        return SdkError::LoadFailed;
    }
    module_ = std::make_shared<Module>(handle);
    return SdkError::Success;
}

bool LibraryLoader::isOpen() const
{
    return module_ != nullptr;
}

void* LibraryLoader::getFuncAddress(const std::string& name) const
{
    if (!module_) {
        UTILS_LOG(Error).write("library not loaded.");
        return nullptr;
    }
    Module& module = *module_;
    {
        std::shared_lock guard(module.lock);
        if (const auto found = module.symbols.find(name); found != module.symbols.end())
            return found->second;
    }
    // Another thread may have asked for the name meanwhile: look again under the write lock.
    std::lock_guard guard(module.lock);
    if (const auto found = module.symbols.find(name); found != module.symbols.end())
        return found->second;
    ++module.systemLookups;
    void* address = ::dlsym(module.handle, name.c_str());
    module.symbols.emplace(name, address);
    return address;
}

void LibraryLoader::close()
{
    module_.reset();
}

std::shared_ptr<LibraryLoader> LibraryLoader::loadLibrary(const path& file, SdkError& error)
{
    error = SdkError::Success;
    {
        std::shared_lock guard(loaderCache().lock);
        if (auto loader = cachedLoader(file))
            return loader;
    }
    std::lock_guard guard(loaderCache().lock);
    if (auto loader = cachedLoader(file))
        return loader;
    auto loader = std::make_shared<LibraryLoader>();
    error = loader->open(file);
    if (error != SdkError::Success)
        return nullptr;
    loaderCache().loaders.emplace(file, loader);
    return loader;
}

void* LibraryLoader::getFuncAddress(const path& file, const std::string& name, SdkError& error)
{
    const std::shared_ptr<LibraryLoader> loader = loadLibrary(file, error);
    return loader ? loader->getFuncAddress(name) : nullptr;
}

uint64_t _impl::TestAccess::systemLookupsOf(const LibraryLoader& loader)
{
    if (!loader.module_)
        return 0;
    std::shared_lock guard(loader.module_->lock);
    return loader.module_->systemLookups;
}

} // namespace utils
