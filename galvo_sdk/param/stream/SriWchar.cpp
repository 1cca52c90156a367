#include "param/stream/SriWchar.h"

#include "param/stream/SriFile.h"

namespace param {

void SriWchar::Read(SriFile* stream)
{
    if (stream && stream->IsOk() && field_ && count_ <= UINT64_MAX / 2)
        stream->ReadSize(field_, 2 * count_);
}

} // namespace param
