#pragma once

#include "param/seri/SeriInfo.h"
#include "param/seri/SeriObject.h"
#include "param/seri/SeriOption.h"

#include <string>

namespace utils {
class path;
}

namespace param {

// A stored parameter document: a JSON object of records with its own header, which its header
// pointer always designates (after a move too). On disk: the 8-byte option word, then the whole
// JSON text, header included, coded as the option says (Base64, XOR or AES with the document
// key table).
class SeriDocument : public SeriObject {
public:
    static constexpr const char* kHeaderKey = "__SERIALIZE__INFORMATION__";

    // An empty document to be read into; its header has no extension.
    explicit SeriDocument(utils::JsonLoad tag);
    // An empty document to be written, with the extension text in its header.
    SeriDocument(utils::JsonSave tag, const std::string& extension);
    SeriDocument(SeriDocument&& other) noexcept;
    SeriDocument& operator=(SeriDocument&& other) noexcept;
    ~SeriDocument() override = default;

    SeriDocument clone() const;
    const SeriInfo* info() const { return &header_; }

    // Writes the header into the document (taking the path's extension first when the header
    // has none), then the stored document beside the target with ".tmp" appended, renamed over
    // it. InvalidArgument for a body mode above 2 (nothing is created), NotOpen when the
    // temporary file cannot be made, WriteFailed when it cannot take the target's place; on
    // every failure the target is untouched and no temporary file stays. The header key and
    // extension are the document's mutable state, hence const.
    SdkError writeToFile(const utils::path& file, SeriOption option) const;
    // Replaces contents and header by the stored document's: NotOpen for a file that does not
    // map, ParseError for one shorter than the option word, a body mode above 2 or a body that
    // is not a JSON object, NotFound or WrongType for a missing header, else the header's load.
    SdkError readFromFile(const utils::path& file);

protected:
    SeriDocument(SeriObject&& object, const SeriInfo* header);

private:
    mutable SeriInfo header_;
};

} // namespace param
