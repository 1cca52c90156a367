#include "param/stream/PymWString.h"

#include "param/stream/SriFile.h"

#include <algorithm>
#include <cstdint>

namespace param {

bool PymWString::operator<(const PymWString& other) const
{
    return std::lexicographical_compare(text_.begin(), text_.end(), other.text_.begin(), other.text_.end(),
                                        [](wchar_t a, wchar_t b) { return static_cast<uint32_t>(a) < static_cast<uint32_t>(b); });
}

void PymWString::Read(SriFile* stream)
{
    if (!stream)
        return;
    // The widened units end at the first zero unit (the reader terminates them).
    text_ = stream->ReadWString();
}

} // namespace param
