#include "utils/filesystem/FileTypes.h"

#include "filesystem/FilterPatterns.h"

namespace utils {

using _impl::endsWithIgnoringCase;

bool FileTypes::match(const path& file) const
{
    const std::string name = file.getFileNameA();
    for (const FileExtension& entry : *this)
        for (const std::string& pattern : _impl::filterPatterns(entry.filter))
            if (endsWithIgnoringCase(name, pattern))
                return true;
    return false;
}

std::string FileTypes::getFilterString() const
{
    std::string text;
    for (const FileExtension& entry : *this) {
        if (!text.empty() && text.back() != ';')
            text += ';';
        text += entry.filter;
    }
    if (!text.empty() && text.back() == ';')
        text.pop_back();
    return text;
}

std::string FileTypes::getFilterString(const std::string& exclusions) const
{
    std::string text = getFilterString();
    for (const std::string& piece : _impl::filterPieces(exclusions)) {
        if (piece.empty())
            continue;
        const size_t at = text.find(piece);
        if (at != std::string::npos)
            text.erase(at, piece.size());
    }
    return text;
}

} // namespace utils
