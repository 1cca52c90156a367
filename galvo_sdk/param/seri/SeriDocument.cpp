#include "param/seri/SeriDocument.h"

#include "seri/DocumentBody.h"
#include "utils/filesystem/Path.h"
#include "utils/filesystem/RoMmFile.h"
#include "utils/filesystem/WoMmFile.h"

#include <cstring>

namespace param {

namespace {

constexpr uint64_t kOptionSize = 8;

void putOption(unsigned char (&bytes)[kOptionSize], uint64_t value)
{
    for (uint64_t i = 0; i < kOptionSize; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint64_t takeOption(const char* bytes)
{
    uint64_t value = 0;
    for (uint64_t i = 0; i < kOptionSize; ++i)
        value |= uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    return value;
}

// The temporary file beside the target; written whole, then renamed over it.
SdkError writeStored(const utils::path& target, SeriOption option, const std::string& body)
{
    const utils::path temporary(target.getPathA() + ".tmp");
    SdkError written = SdkError::Success;
    {
        utils::wo_mmfile mapped(temporary, kOptionSize + body.size());
        if (!mapped.isOpen())
            return SdkError::NotOpen;
        unsigned char word[kOptionSize];
        putOption(word, option.value);
        written = mapped.write(word, kOptionSize, 0);
        if (written == SdkError::Success)
            written = mapped.write(body.data(), body.size(), kOptionSize);
    }
    if (written == SdkError::Success && !utils::path::move(temporary, target))
        written = SdkError::WriteFailed;
    if (written != SdkError::Success)
        temporary.rm();
    return written;
}

} // namespace

SeriDocument::SeriDocument(utils::JsonLoad tag) : SeriObject(tag)
{
    setInfo(&header_);
}

SeriDocument::SeriDocument(utils::JsonSave tag, const std::string& extension) : SeriObject(tag), header_(extension)
{
    setInfo(&header_);
}

SeriDocument::SeriDocument(SeriObject&& object, const SeriInfo* header)
    : SeriObject(std::move(object)), header_(header ? *header : SeriInfo())
{
    setInfo(&header_);
}

SeriDocument::SeriDocument(SeriDocument&& other) noexcept : SeriObject(std::move(other)), header_(other.header_)
{
    setInfo(&header_);
}

SeriDocument& SeriDocument::operator=(SeriDocument&& other) noexcept
{
    SeriObject::operator=(std::move(other));
    header_ = other.header_;
    setInfo(&header_);
    return *this;
}

SeriDocument SeriDocument::clone() const
{
    return SeriDocument(SeriObject::clone(), &header_);
}

SdkError SeriDocument::writeToFile(const utils::path& file, SeriOption option) const
{
    if (header_.extension.empty())
        header_.extension = file.getExtensionA();
    SeriObject header(utils::JsonSave::instance);
    if (const SdkError saved = header_.save(header); saved != SdkError::Success)
        return saved;
    // The header key is part of the document's text, so it goes into the document itself; the
    // JSON value lives outside this object, which const_cast does not change.
    auto& self = const_cast<SeriDocument&>(*this);
    if (const SdkError stored = self.setSeriObject(kHeaderKey, std::move(header)); stored != SdkError::Success)
        return stored;
    std::string body;
    if (const SdkError encoded = _impl::encodeDocumentBody(stringfy(), option, body); encoded != SdkError::Success)
        return encoded;
    return writeStored(file, option, body);
}

SdkError SeriDocument::readFromFile(const utils::path& file)
{
    const utils::ro_mmfile mapped(file);
    // An empty file does not map; like any file too short for the option word it is no document.
    if (!mapped.isOpen())
        return file.isFile() && file.fileSize() == 0 ? SdkError::ParseError : SdkError::NotOpen;
    if (mapped.size() < kOptionSize)
        return SdkError::ParseError;
    const SeriOption option(takeOption(mapped.data()));
    std::string text;
    const SdkError decoded =
        _impl::decodeDocumentBody(mapped.data() + kOptionSize, mapped.size() - kOptionSize, option, text);
    if (decoded != SdkError::Success)
        return decoded;
    if (const SdkError parsed = parser(text); parsed != SdkError::Success)
        return parsed;
    SeriObject header(utils::JsonLoad::instance);
    if (const SdkError found = getSeriObject(kHeaderKey, header); found != SdkError::Success)
        return found;
    return header_.load(header);
}

} // namespace param
