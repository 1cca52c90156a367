#include "param/DefaultParamMgr.h"

#include "utils/log/Logger.h"

#include <mutex>
#include <new>

namespace param {

namespace {

// The single store and the path of the start that made it (kept after unload).
struct DefaultsSlot {
    std::mutex lock;
    std::shared_ptr<DefaultParamMgr> store;
    utils::path path{""};
};

DefaultsSlot& defaultsSlot()
{
    static DefaultsSlot slot;
    return slot;
}

utils::path rememberedDefaultsPath()
{
    std::lock_guard guard(defaultsSlot().lock);
    return defaultsSlot().path;
}

} // namespace

DefaultParamMgr::DefaultParamMgr(const std::string& extension) : SeriDocument(utils::JsonSave::instance, extension) {}

std::shared_ptr<DefaultParamMgr> DefaultParamMgr::instance()
{
    std::shared_ptr<DefaultParamMgr> store;
    {
        std::lock_guard guard(defaultsSlot().lock);
        store = defaultsSlot().store;
    }
    if (!store)
        utils::Logger(utils::LogLevel::Error, "Param").write("please call DefaultParamMgr::load() first");
    return store;
}

SdkError DefaultParamMgr::load(InitParam param)
{
    bool existed = false;
    {
        std::lock_guard guard(defaultsSlot().lock);
        existed = defaultsSlot().store != nullptr;
    }
    if (!existed) {
        std::shared_ptr<DefaultParamMgr> fresh(new (std::nothrow) DefaultParamMgr());
        if (!fresh) {
            utils::Logger(utils::LogLevel::Error, "Param").write("not enough memory to initialize defaultParamMgr");
            return SdkError::OutOfMemory;
        }
        // Read before it is shared, so no record sees a half-read document.
        if (const SdkError code = fresh->load(param.defaultParamPath); code != SdkError::Success)
            utils::Logger(utils::LogLevel::Error, "Param")
                .write("load default param from ")
                .write(param.defaultParamPath)
                .write(" failed, ")
                .write(code);
        std::lock_guard guard(defaultsSlot().lock);
        defaultsSlot().store = std::move(fresh);
        defaultsSlot().path = param.defaultParamPath;
    }
    utils::Logger(utils::LogLevel::Debug, "Param").write("defaultParamMgr loaded.");
    return SdkError::Success;
}

void DefaultParamMgr::unload()
{
    {
        std::lock_guard guard(defaultsSlot().lock);
        defaultsSlot().store.reset();
    }
    utils::Logger(utils::LogLevel::Debug, "Param").write("defaultParamMgr unloaded.");
}

SdkError DefaultParamMgr::save(const utils::path& file) const
{
    return writeToFile(file, SeriOption());
}

SdkError DefaultParamMgr::load(const utils::path& file)
{
    return readFromFile(file);
}

SdkError DefaultParamMgr::getDefaultValue(const char* key, SeriObject& obj) const
{
    return getSeriObject(key, obj);
}

SdkError DefaultParamMgr::setDefaultValue(const char* key, SeriObject&& obj)
{
    const SdkError stored = setSeriObject(key, std::move(obj));
    // Before any start there is no file to write (an empty path would name one in the
    // working folder).
    if (const utils::path file = rememberedDefaultsPath(); !file.empty())
        save(file);
    return stored;
}

} // namespace param
