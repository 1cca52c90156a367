#pragma once

// Serialised object streams written for the reader's fuzz target and tests (the kit has no
// writer), and a sample object that registers one property of each kind.
#include "param/stream/PymWString.h"
#include "param/stream/SriBase.h"
#include "param/stream/SriProxy.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace kitfuzz {

class SriStreamBytes {
public:
    explicit SriStreamBytes(int8_t version = 2, uint32_t magic = 0xD097ADF2) : bytes_(256, '\0')
    {
        std::memcpy(bytes_.data(), &magic, sizeof magic);
        bytes_[4] = static_cast<char>(version);
        const bool wide = version >= 2;
        start_ = wide ? "{:*j" : "{";
        end_ = wide ? "}!~p" : "}";
        split_ = wide ? ",8^+" : ",";
    }

    SriStreamBytes& start() { return raw(start_); }
    SriStreamBytes& end() { return raw(end_); }
    SriStreamBytes& split() { return raw(split_); }
    SriStreamBytes& raw(const std::string& bytes)
    {
        bytes_ += bytes;
        return *this;
    }
    template <typename T>
    SriStreamBytes& value(T v)
    {
        return raw(std::string(reinterpret_cast<const char*>(&v), sizeof v));
    }
    // A counted entry: 32-bit byte count, then the bytes (a name, or a wide text's units).
    SriStreamBytes& counted(const std::string& bytes)
    {
        value(static_cast<int32_t>(bytes.size()));
        return raw(bytes);
    }
    SriStreamBytes& wide(const std::u16string& units)
    {
        return counted(std::string(reinterpret_cast<const char*>(units.data()), 2 * units.size()));
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
    std::string start_, end_, split_;
};

struct SriInner : param::SriBase {
    int32_t count = 0;
    param::PymWString tag;
    void AddProps() override
    {
        AddProp("count", &count);
        AddProp("tag", &tag);
    }
};

// One property of each kind: numbers, raw wide characters, a wide string, a nested object and
// an owned nested object.
struct SriSample : param::SriBase {
    int32_t id = 0;
    double scale = 0;
    bool on = false;
    char16_t label[4] = {};
    param::PymWString title;
    SriInner inner;
    SriInner* owned = nullptr;
    void AddProps() override
    {
        AddProp("id", &id);
        AddProp("scale", &scale);
        AddProp("on", &on);
        AddWchar("label", label, 4);
        AddProp("title", &title);
        AddProp("inner", &inner);
        owned = new SriInner;
        AddPropEx("owned", new param::SriProxy(owned, true));
    }
};

// A complete sample object in version 2 (or 1) markers: every property, in the order given.
inline SriStreamBytes& sampleObject(SriStreamBytes& s)
{
    s.start().counted("id").value<int32_t>(42).split();
    s.counted("scale").value(2.5).split();
    s.counted("on").value<char>(1).split();
    s.counted("label").raw(std::string("a\0b\0c\0d\0", 8)).split();
    s.counted("title").wide(u"Pen one").split();
    s.counted("inner").start().counted("count").value<int32_t>(7).split().counted("tag").wide(u"in").end().split();
    s.counted("owned").start().counted("count").value<int32_t>(9).end();
    return s.end();
}

} // namespace kitfuzz
