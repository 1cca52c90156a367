#include "DocumentKeys.h"
#include "param/seri/SeriDocument.h"
#include "support/CapturingLogSvc.h"
#include "support/CountingHub.h"
#include "support/DebianTools.h"
#include "support/SeriJson.h"
#include "support/TempFolder.h"
#include "utils/algorithm/Base64.h"
#include "utils/filesystem/Path.h"

#include <gtest/gtest.h>

#include <filesystem>

using param::SeriDocument;
using param::SeriObject;
using param::SeriOption;

namespace {

// The fixed initialisation vector of the utilities' CBC mode, as their read-me names it.
const std::string kKitVector = "CorvaneKitVector";

std::string documentKey(unsigned index)
{
    return std::string(param::_impl::kDocumentKeys[index], param::_impl::kDocumentKeyLength);
}

// A document of a few records, as a client stores its defaults.
SeriDocument sampleDocument(const std::string& extension = "")
{
    SeriDocument document(utils::JsonSave::instance, extension);
    SeriObject head(utils::JsonSave::instance);
    head.set("galvoSize", 110.5);
    head.set("name", std::string("lens \"F-160\""));
    document.setSeriObject("struct GalvoParam", std::move(head));
    document.set("count", 3);
    return document;
}

std::string optionBytes(uint64_t value)
{
    std::string bytes(8, '\0');
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

// A stored document of the option word and a Base64 body of the text.
std::string storedBase64(const std::string& text)
{
    return optionBytes(0) + utils::algorithm::base64::encode(text);
}

} // namespace

TEST(ParamSeriDocument, ABase64DocumentIsEightZeroBytesAndTheTextThatJqReads)
{
    if (!kittest::haveTool("jq") || !kittest::haveTool("base64"))
        GTEST_SKIP() << "jq or base64 is not installed";
    kittest::CountingHub hub;
    kittest::TempFolder folder;
    const std::string file = folder.file("Defaults.PRM");
    const SeriDocument document = sampleDocument();
    ASSERT_EQ(document.writeToFile(utils::path(file), SeriOption(0)), SdkError::Success);

    const std::string bytes = folder.read("Defaults.PRM");
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 8), std::string(8, '\0'));
    EXPECT_EQ(bytes.substr(8).find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    const std::string version = utils::Version::g_sdkBuildVersion.toString();
    EXPECT_EQ(version, "2.0.4758");
    const std::string check = "tail -c +9 " + file + " | base64 -d | jq -e '.__SERIALIZE__INFORMATION__ | .ver == \"" +
                              version + "\" and .os == \"Windows\" and .arch == 64 and .extension == \".prm\"' >/dev/null";
    EXPECT_TRUE(kittest::run(check)) << "the header as jq reads it";
    EXPECT_TRUE(kittest::run("tail -c +9 " + file + " | base64 -d | jq -e '.\"struct GalvoParam\".galvoSize == 110.5 and "
                             ".count == 3 and (keys_unsorted | last) == \"__SERIALIZE__INFORMATION__\"' >/dev/null"))
        << "the records, and the header after them";
    EXPECT_EQ(document.info()->extension, ".prm") << "the path's extension, lower case";
}

TEST(ParamSeriDocument, AnAesBodyIsWhatOpensslDecrypts)
{
    if (!kittest::haveTool("openssl"))
        GTEST_SKIP() << "openssl is not installed";
    kittest::CountingHub hub;
    kittest::TempFolder folder;
    const std::string file = folder.file("doc.prm");
    const SeriDocument document = sampleDocument();
    ASSERT_EQ(document.writeToFile(utils::path(file), SeriOption(0x42)), SdkError::Success);
    const std::string text = document.stringfy();
    const std::string body = folder.read("doc.prm").substr(8);
    EXPECT_EQ(body.size() % 16, 0u);
    EXPECT_GT(body.size(), text.size());
    EXPECT_LE(body.size(), text.size() + 16);

    ASSERT_TRUE(kittest::run("tail -c +9 " + file + " | openssl enc -d -aes-128-cbc -K " + kittest::hex(documentKey(1)) +
                             " -iv " + kittest::hex(kKitVector) + " -out " + folder.file("plain")));
    EXPECT_EQ(folder.read("plain"), text);

    SeriDocument back(utils::JsonLoad::instance);
    EXPECT_EQ(back.readFromFile(utils::path(file)), SdkError::Success);
    EXPECT_EQ(back.stringfy(), text);
    EXPECT_EQ(hub.count(), 0u);
}

// Every body mode and key, with and without the bits above the low byte, reads back as written.
TEST(ParamSeriDocument, EveryEncodingReadsBack)
{
    kittest::CountingHub hub;
    kittest::TempFolder folder;
    const SeriDocument document = sampleDocument(".cfg");
    const std::string path = folder.file("doc.bin");
    ASSERT_EQ(document.writeToFile(utils::path(path), SeriOption(0)), SdkError::Success);
    const std::string text = document.stringfy();
    for (const uint64_t option : {0x00ull, 0x01ull, 0x41ull, 0xC1ull, 0x02ull, 0x12ull, 0x22ull, 0x32ull, 0xF2ull,
                                  0xABCDEF0000000042ull, 0x100ull}) {
        SCOPED_TRACE(option);
        ASSERT_EQ(document.writeToFile(utils::path(path), SeriOption(option)), SdkError::Success);
        const std::string bytes = folder.read("doc.bin");
        EXPECT_EQ(bytes.substr(0, 8), optionBytes(option)) << "all 64 bits written";
        const std::string reference = folder.file("reference");
        ASSERT_EQ(document.writeToFile(utils::path(reference), SeriOption(option & 0xFF)), SdkError::Success);
        EXPECT_EQ(bytes.substr(8), folder.read("reference").substr(8)) << "bits 8 to 63 change nothing";

        SeriDocument back(utils::JsonLoad::instance);
        ASSERT_EQ(back.readFromFile(utils::path(path)), SdkError::Success);
        EXPECT_EQ(back.stringfy(), text);
        EXPECT_EQ(back.info()->extension, ".cfg") << "a given extension stays whatever the path";
        EXPECT_EQ(back.info()->ver, utils::Version::g_sdkBuildVersion);
        ASSERT_EQ(back.writeToFile(utils::path(folder.file("other.txt")), SeriOption(option)), SdkError::Success);
        SeriDocument again(utils::JsonLoad::instance);
        ASSERT_EQ(again.readFromFile(utils::path(folder.file("other.txt"))), SdkError::Success);
        EXPECT_EQ(again.info()->extension, ".cfg") << "the read extension stays under another path";
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(ParamSeriDocument, AnXorBodyIsAsLongAsTheTextAndKeepsTheBytesUnderTheKeysPadding)
{
    kittest::CountingHub hub;
    kittest::TempFolder folder;
    const SeriDocument document = sampleDocument();
    ASSERT_EQ(document.writeToFile(utils::path(folder.file("x")), SeriOption(0x01)), SdkError::Success);
    const std::string text = document.stringfy();
    const std::string body = folder.read("x").substr(8);
    ASSERT_EQ(body.size(), text.size());
    const std::string key = documentKey(0);
    size_t unchanged = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        EXPECT_EQ(static_cast<char>(body[i] ^ key[i % 16]), text[i]) << i;
        unchanged += key[i % 16] == '\0';
    }
    EXPECT_GT(unchanged, 0u) << "the key is shorter than 16 bytes";
}

TEST(ParamSeriDocument, TheSameDocumentWrittenTwiceGivesEqualFiles)
{
    if (!kittest::haveTool("cmp"))
        GTEST_SKIP() << "cmp is not installed";
    kittest::CountingHub hub;
    kittest::TempFolder folder;
    for (const uint64_t option : {0x00ull, 0x01ull, 0x42ull}) {
        const SeriDocument document = sampleDocument();
        ASSERT_EQ(document.writeToFile(utils::path(folder.file("a")), SeriOption(option)), SdkError::Success);
        ASSERT_EQ(document.writeToFile(utils::path(folder.file("b")), SeriOption(option)), SdkError::Success);
        EXPECT_TRUE(kittest::run("cmp -s " + folder.file("a") + " " + folder.file("b"))) << option;
    }
}

TEST(ParamSeriDocument, AnInvalidBodyModeWritesNothing)
{
    kittest::CountingHub hub;
    kittest::TempFolder folder;
    const std::string file = folder.file("doc.prm");
    for (const uint64_t option : {3ull, 15ull, 0xF3ull}) {
        EXPECT_EQ(sampleDocument().writeToFile(utils::path(file), SeriOption(option)), SdkError::InvalidArgument);
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
    }
}

// A target that cannot be replaced (a folder with a file in it, which stops root too): the
// write fails, the folder stays, and no temporary file is left beside it.
TEST(ParamSeriDocument, AFailedRenameIsReportedAndLeavesNoTemporaryFile)
{
    kittest::CountingHub hub;
    kittest::TempFolder folder;
    const std::string target = folder.file("doc.prm");
    std::filesystem::create_directory(target);
    folder.write("doc.prm/inside", "kept");
    EXPECT_EQ(sampleDocument().writeToFile(utils::path(target), SeriOption(0)), SdkError::WriteFailed);
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_EQ(folder.read("doc.prm/inside"), "kept");
    EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));

    EXPECT_EQ(sampleDocument().writeToFile(utils::path(folder.file("missing/doc.prm")), SeriOption(0)), SdkError::NotOpen)
        << "no folder for the temporary file";
}

TEST(ParamSeriDocument, ReadingRefusesWhatIsNoStoredDocument)
{
    kittest::CapturingLogSvc::Scope log;
    kittest::CountingHub hub;
    kittest::TempFolder folder;
    const std::string header = R"("__SERIALIZE__INFORMATION__":{"ver":"2.0.1","os":"Windows","arch":64,"extension":""})";
    struct Case {
        const char* name;
        std::string bytes;
        SdkError result;
    };
    const Case table[] = {
        {"empty", "", SdkError::ParseError},
        {"seven bytes", std::string(7, '\0'), SdkError::ParseError},
        {"the option word alone", std::string(8, '\0'), SdkError::ParseError},
        {"body mode 3", optionBytes(3) + "e30=", SdkError::ParseError},
        {"body mode 15", optionBytes(0x4F) + "e30=", SdkError::ParseError},
        {"no Base64", optionBytes(0) + "e3*=", SdkError::ParseError},
        {"an AES body of 15 bytes", optionBytes(2) + std::string(15, 'a'), SdkError::ParseError},
        {"an AES body under another key", optionBytes(2) + std::string(32, 'a'), SdkError::ParseError},
        {"a JSON array", storedBase64("[1]"), SdkError::ParseError},
        {"no header", storedBase64(R"({"a":1})"), SdkError::NotFound},
        {"a header that is no object", storedBase64(R"({"__SERIALIZE__INFORMATION__":1})"), SdkError::WrongType},
        {"version 0.0.0", storedBase64(R"({"__SERIALIZE__INFORMATION__":{"ver":"0.0.0","os":"","arch":64,"extension":""}})"),
         SdkError::InvalidVersionText},
        {"a header without arch", storedBase64(R"({"__SERIALIZE__INFORMATION__":{"ver":"1.0.0","os":"","extension":""}})"),
         SdkError::NotFound},
        {"another system and word size", storedBase64(R"({"__SERIALIZE__INFORMATION__":{"ver":"9.1.0","os":"Linux","arch":32,"extension":".x"}})"),
         SdkError::Success},
        {"a well-formed document", storedBase64("{\"a\":1," + header + "}"), SdkError::Success},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        const std::string file = folder.write("doc", c.bytes);
        SeriDocument document(utils::JsonLoad::instance);
        EXPECT_EQ(document.readFromFile(utils::path(file)), c.result);
    }
    SeriDocument document(utils::JsonLoad::instance);
    EXPECT_EQ(document.readFromFile(utils::path(folder.file("nothing"))), SdkError::NotOpen);
    EXPECT_GE(log->count("json parser failed: "), 1u);
}

TEST(ParamSeriDocument, WhatAReadKeepsAfterAHeaderFailure)
{
    kittest::TempFolder folder;
    const std::string file = folder.write(
        "doc", storedBase64(R"({"a":1,"__SERIALIZE__INFORMATION__":{"ver":"0.0.0","os":"Linux","arch":32,"extension":".q"}})"));
    {
        kittest::CountingHub hub(utils::ErrorResponseType::Ignore);
        SeriDocument document(utils::JsonLoad::instance);
        EXPECT_EQ(document.readFromFile(utils::path(file)), SdkError::Success);
        EXPECT_EQ(hub.offered(), std::vector<SdkError>{SdkError::InvalidVersionText});
        EXPECT_EQ(document.info()->os, "Linux");
        EXPECT_EQ(document.info()->arch, 32);
    }
    kittest::CountingHub hub;
    SeriDocument document = sampleDocument();
    EXPECT_EQ(document.readFromFile(utils::path(folder.write("no-header", storedBase64(R"({"a":7})")))), SdkError::NotFound);
    EXPECT_EQ(document.load("a", 0), 7) << "the records were read";
    EXPECT_FALSE(document.exist("count")) << "in place of the document's contents";
    EXPECT_EQ(hub.count(), 0u) << "a missing header is not offered to the hub";
}

TEST(ParamSeriDocument, ACopyOrAMoveDesignatesItsOwnHeader)
{
    kittest::CountingHub hub;
    SeriDocument document = sampleDocument(".one");
    SeriObject child(utils::JsonLoad::instance);
    ASSERT_EQ(document.getSeriObject("struct GalvoParam", child), SdkError::Success);
    EXPECT_EQ(child.info(), document.info()) << "a child carries the document's header";

    const SeriDocument copy = document.clone();
    EXPECT_NE(copy.info(), document.info());
    EXPECT_EQ(copy.info()->extension, ".one");
    EXPECT_EQ(copy.stringfy(), document.stringfy());
    SeriObject copied(utils::JsonLoad::instance);
    ASSERT_EQ(copy.getSeriObject("struct GalvoParam", copied), SdkError::Success);
    EXPECT_EQ(copied.info(), copy.info());

    SeriDocument moved(std::move(document));
    EXPECT_EQ(moved.info()->extension, ".one");
    SeriObject view(utils::JsonLoad::instance);
    ASSERT_EQ(moved.getSeriObject("struct GalvoParam", view), SdkError::Success);
    EXPECT_EQ(view.info(), moved.info());
    SeriDocument assigned(utils::JsonLoad::instance);
    assigned = std::move(moved);
    ASSERT_EQ(assigned.getSeriObject("struct GalvoParam", view), SdkError::Success);
    EXPECT_EQ(view.info(), assigned.info());
    EXPECT_EQ(view.load("galvoSize", 0.0), 110.5);
}
