#pragma once

#include "param/InitParam.h"
#include "param/Param.h"
#include "param/KitColor.h"
#include "param/seri/SeriObject.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace param {

// A table of colours by signed index. Stored as {"mode": m, "color": {"<index>": [bytes]}}; a
// load reads every entry in the one model m (RGBA when "mode" is missing), a save writes every
// entry as RGBA (mode 3). The library keeps one shared table from param::load to param::unload.
class ColorMgr {
public:
    ColorMgr() = default;
    ColorMgr(const ColorMgr& other) = default;
    ColorMgr& operator=(const ColorMgr& other) = default;
    // The other is left empty.
    ColorMgr(ColorMgr&& other) noexcept;
    ColorMgr& operator=(ColorMgr&& other) noexcept;
    ~ColorMgr() = default;

    // The shared table, or nothing (after an Error line) before param::load.
    static std::shared_ptr<ColorMgr> instance();

    // "color" missing or no object goes to the error hub (returned on Abort, table unchanged);
    // a mode outside 1 to 7 is ParseError after a Warning line, table unchanged. Entries that
    // are no array of bytes are skipped; a key that is no number is index 0.
    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
    std::shared_ptr<ColorMgr> clone() const;
    void reset();
    size_t size() const { return table_.size(); }

    // The colour of the index's low 32 bits, inserted as transparent when missing (also through
    // the const forms).
    KitColor& at(uint64_t index) const;
    KitColor& operator[](uint64_t index) const { return at(index); }

private:
    friend SdkError param::load(InitParam);
    friend void param::unload();

    static SdkError load(InitParam param);
    static void unload();

    using Table = std::unordered_map<int32_t, KitColor>;
    static constexpr size_t kBuckets = 8;
    mutable Table table_ = Table(kBuckets);
};

} // namespace param
