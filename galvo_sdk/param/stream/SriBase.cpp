#include "param/stream/SriBase.h"

#include "param/stream/SriFile.h"
#include "param/stream/SriMemory.h"
#include "param/stream/SriProxy.h"
#include "param/stream/SriWchar.h"

#include <cstring>
#include <stdexcept>

namespace param {

namespace {

enum class Split : int { Next = 1, End = 2 };

// Whether the stream failed; then its error text gets what and the name.
bool streamFailed(SriFile& stream, const char* what, const std::string& name)
{
    if (stream.IsOk())
        return false;
    stream.WriteErr(what + name);
    return true;
}

} // namespace

void SriBase::Read(SriFile* stream)
{
    if (!stream)
        return;
    if (props_.empty())
        AddProps();
    stream->ReadStart();
    if (!stream->IsOk()) {
        stream->WriteErr("ReadStart err");
        return;
    }
    for (;;) {
        const std::string name(stream->ReadSizeEx());
        if (streamFailed(*stream, "strIndex: ", name))
            return;
        const auto found = props_.find(name);
        if (found == props_.end()) {
            stream->MoveToDataEnd();
            if (streamFailed(*stream, "MoveToDataEnd: ", name))
                return;
        } else {
            found->second->Read(stream);
            if (streamFailed(*stream, "Value: ", name))
                return;
        }
        const int split = stream->ReadSplit();
        if (split == static_cast<int>(Split::Next))
            continue;
        if (split != static_cast<int>(Split::End))
            stream->WriteErr("ReadSplit error");
        return;
    }
}

void SriBase::AddProp(const char* name, void* field, uint64_t size)
{
    CheckName(name);
    Register(name, std::make_unique<SriMemory>(field, size));
}

void SriBase::AddWchar(const char* name, char16_t* field, uint64_t count)
{
    CheckName(name);
    Register(name, std::make_unique<SriWchar>(field, count));
}

void SriBase::AddProp(const char* name, SriBase* object)
{
    CheckName(name);
    Register(name, std::make_unique<SriProxy>(object, false));
}

void SriBase::AddPropEx(const char* name, SriBase* property)
{
    CheckName(name);
    Register(name, std::unique_ptr<SriBase>(property));
}

void SriBase::SetEmpty()
{
    props_.clear();
}

void SriBase::CheckName(const char* name) const
{
    if (props_.count(name ? name : ""))
        throw std::logic_error("name already exists");
}

void SriBase::Register(const char* name, std::unique_ptr<SriBase> property)
{
    props_.emplace(name ? name : "", std::move(property));
}

} // namespace param
