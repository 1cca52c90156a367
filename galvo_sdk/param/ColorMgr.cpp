#include "param/ColorMgr.h"

#include "param/seri/RecordPass.h"
#include "param/seri/SeriArray.h"
#include "utils/log/Logger.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <string>

namespace param {

namespace {

struct ColorsSlot {
    std::mutex lock;
    std::shared_ptr<ColorMgr> table;
};

ColorsSlot& colorsSlot()
{
    static ColorsSlot slot;
    return slot;
}

// How many value bytes an entry of the model has.
size_t valueCountOf(KitColorMode mode)
{
    switch (mode) {
    case KitColorMode::GRAY: return 1;
    case KitColorMode::RGB:
    case KitColorMode::CMY: return 3;
    default: return 4;
    }
}

// The entry's value bytes, or false when it is no array of bytes.
bool entryValues(const SeriObject& colors, const std::string& key, KitColorMode mode, KitColorValues& values)
{
    SeriArray array(utils::JsonLoad::instance);
    if (colors.getSeriArray(key.c_str(), array) != SdkError::Success)
        return false;
    values.bytes[3] = mode == KitColorMode::RGBA ? 100 : 0;
    const size_t count = std::min<size_t>(valueCountOf(mode), array.size());
    for (size_t i = 0; i < count; ++i) {
        uint8_t byte = 0;
        if (array.get(i, byte) != SdkError::Success)
            return false;
        values.bytes[i] = byte;
    }
    return true;
}

} // namespace

ColorMgr::ColorMgr(ColorMgr&& other) noexcept : table_(std::move(other.table_))
{
    other.reset();
}

ColorMgr& ColorMgr::operator=(ColorMgr&& other) noexcept
{
    if (this != &other) {
        table_ = std::move(other.table_);
        other.reset();
    }
    return *this;
}

std::shared_ptr<ColorMgr> ColorMgr::instance()
{
    std::shared_ptr<ColorMgr> table;
    {
        std::lock_guard guard(colorsSlot().lock);
        table = colorsSlot().table;
    }
    if (!table)
        utils::Logger(utils::LogLevel::Error, "Param").write("please call ColorMgr::load() first");
    return table;
}

SdkError ColorMgr::load(InitParam)
{
    bool created = true;
    {
        std::lock_guard guard(colorsSlot().lock);
        if (!colorsSlot().table) {
            colorsSlot().table = std::shared_ptr<ColorMgr>(new (std::nothrow) ColorMgr());
            created = colorsSlot().table != nullptr;
        }
    }
    // Logged outside the slot's lock: a line takes the log lock.
    if (!created) {
        utils::Logger(utils::LogLevel::Error, "Param").write("not enough memory to initialize colorMgr");
        return SdkError::OutOfMemory;
    }
    utils::Logger(utils::LogLevel::Debug, "Param").write("colorMgr loaded.");
    return SdkError::Success;
}

void ColorMgr::unload()
{
    {
        std::lock_guard guard(colorsSlot().lock);
        colorsSlot().table.reset();
    }
    utils::Logger(utils::LogLevel::Debug, "Param").write("colorMgr unloaded.");
}

SdkError ColorMgr::load(const SeriObject& object)
{
    const uint8_t modeNumber = object.load("mode", static_cast<uint8_t>(KitColorMode::RGBA));
    SeriObject colors(utils::JsonLoad::instance);
    if (const SdkError found = object.getSeriObject("color", colors); found != SdkError::Success)
        return abortsOn(found) ? found : SdkError::Success;
    if (modeNumber < static_cast<uint8_t>(KitColorMode::GRAY) || modeNumber > static_cast<uint8_t>(KitColorMode::HSV)) {
        utils::Logger(utils::LogLevel::Warning, "Param").write("error color mode: ").write(static_cast<unsigned>(modeNumber));
        return SdkError::ParseError;
    }
    const auto mode = static_cast<KitColorMode>(modeNumber);
    const auto keys = colors.keys();
    Table fresh(kBuckets);
    fresh.reserve(keys.size());
    for (const std::string& key : keys) {
        KitColorValues values;
        if (entryValues(colors, key, mode, values))
            fresh.insert_or_assign(std::atoi(key.c_str()), KitColor(mode, values));
    }
    table_ = std::move(fresh);
    return SdkError::Success;
}

SdkError ColorMgr::save(SeriObject& object) const
{
    SeriObject colors(utils::JsonSave::instance);
    for (const auto& [index, color] : table_) {
        const auto rgba = color.rgbaValue();
        SeriArray bytes(utils::JsonSave::instance);
        for (const uint8_t byte : {rgba.red, rgba.green, rgba.blue, rgba.opacity})
            bytes.add(byte);
        colors.setSeriArray(std::to_string(index).c_str(), std::move(bytes));
    }
    RecordPass pass;
    pass.check(object.setSeriObject("color", std::move(colors)));
    if (!pass.stopped())
        pass.check(object.set("mode", static_cast<uint8_t>(KitColorMode::RGBA)));
    return pass.result();
}

std::shared_ptr<ColorMgr> ColorMgr::clone() const
{
    return std::make_shared<ColorMgr>(*this);
}

void ColorMgr::reset()
{
    table_ = Table(kBuckets);
}

KitColor& ColorMgr::at(uint64_t index) const
{
    const auto key = static_cast<int32_t>(static_cast<uint32_t>(index));
    return table_.try_emplace(key, transparentColor()).first->second;
}

} // namespace param
