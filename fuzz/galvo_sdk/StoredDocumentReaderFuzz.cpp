#include "KitFuzzTarget.h"

#include "param/seri/SeriDocument.h"
#include "utils/filesystem/Path.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

// A stored parameter document (the option word and a Base64, XOR or AES body) read from a
// file; one that reads is written back under two options and must read back to the same text.
namespace {

// A folder of this process's own for the files of one input.
std::filesystem::path storedDocumentScratch()
{
    const auto folder = std::filesystem::temp_directory_path() / ("stored-document-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

std::string storedBytesOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void feedStoredDocument(const std::string& input)
{
    const auto folder = storedDocumentScratch();
    const auto file = folder / "input";
    std::ofstream(file, std::ios::binary) << input;
    param::SeriDocument document(utils::JsonLoad::instance);
    if (document.readFromFile(utils::path(file.string())) == SdkError::Success) {
        for (const uint64_t option : {0x00ull, 0x42ull}) {
            const auto copy = folder / "copy";
            if (document.writeToFile(utils::path(copy.string()), param::SeriOption(option)) != SdkError::Success)
                std::abort();
            param::SeriDocument again(utils::JsonLoad::instance);
            if (again.readFromFile(utils::path(copy.string())) != SdkError::Success ||
                again.stringfy() != document.stringfy() || again.info()->ver != document.info()->ver)
                std::abort();
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::vector<std::string> storedDocumentSeeds()
{
    param::SeriDocument document(utils::JsonSave::instance, ".prm");
    param::SeriObject record(utils::JsonSave::instance);
    record.set("galvoSize", 120.0);
    record.set("szCorFile", std::string("lens.cor"));
    document.setSeriObject("struct GalvoParam", std::move(record));
    const auto folder = storedDocumentScratch();
    std::vector<std::string> all;
    for (const uint64_t option : {0x00ull, 0x01ull, 0x42ull, 0x22ull, 0xFF00000000000091ull}) {
        const auto file = folder / "seed";
        if (document.writeToFile(utils::path(file.string()), param::SeriOption(option)) == SdkError::Success)
            all.push_back(storedBytesOf(file));
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    all.push_back(std::string(8, '\0') + "e30=");  // {} without a header
    return all;
}

} // namespace

KIT_FUZZ_TARGET(StoredDocumentReader, feedStoredDocument, storedDocumentSeeds)
