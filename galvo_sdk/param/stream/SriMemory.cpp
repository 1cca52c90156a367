#include "param/stream/SriMemory.h"

#include "param/stream/SriFile.h"

namespace param {

void SriMemory::Read(SriFile* stream)
{
    if (stream && stream->IsOk() && field_)
        stream->ReadSize(field_, size_);
}

} // namespace param
