#include "support/CapturingLogSvc.h"
#include "support/TempFolder.h"
#include "utils/filesystem/Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

using utils::FilePathType;

namespace {

std::vector<std::string> namesOf(const std::vector<utils::path>& paths)
{
    std::vector<std::string> names;
    for (const auto& p : paths)
        names.push_back(p.getFileNameA());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(KitPath, DecompositionOfPosixTexts)
{
    struct Case {
        const char* text;
        const char* fileName;
        const char* extension;
        const char* dirName;
        const char* parentPath;
    };
    const Case table[] = {
        {"/data/Job.JSON", "Job.JSON", ".json", "data", "/data"},
        {"/data/archive.tar.GZ", "archive.tar.GZ", ".gz", "data", "/data"},
        {"/data/README", "README", "", "data", "/data"},
        {"/home/user/.profile", ".profile", ".profile", "user", "/home/user"},
        {"a\\b.txt", "a\\b.txt", ".txt", "", ""},  // a backslash is part of a Linux file name
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.text);
        const utils::path p(c.text);
        EXPECT_EQ(p.getFileNameA(), c.fileName);
        EXPECT_EQ(p.getExtensionA(), c.extension);
        EXPECT_EQ(p.getExtension(), std::wstring(c.extension, c.extension + std::strlen(c.extension)));
        EXPECT_EQ(p.getDirNameA(), c.dirName);
        EXPECT_EQ(p.parentPathA(), c.parentPath);
        EXPECT_EQ(p.parent().getPathA(), c.parentPath);
    }
}

TEST(KitPath, TextComparisonAndComposition)
{
    EXPECT_TRUE(utils::path("/A/b.txt") == utils::path("/a/B.TXT"));
    EXPECT_FALSE(utils::path("/a") == utils::path("/a/"));
    EXPECT_TRUE(utils::path("B") < utils::path("a")) << "the order keeps case";
    EXPECT_TRUE(utils::path("A") < utils::path("a"));
    EXPECT_TRUE(utils::path("ab") > utils::path("a"));
    EXPECT_TRUE(utils::path(L"\u00e9") == utils::path("\xC3\xA9"));
    EXPECT_EQ(utils::path("a\xFF" "b").getPathA(), "ab") << "bytes that are not UTF-8 are skipped";

    const utils::path data("/data");
    EXPECT_EQ(data.join("x").getPathA(), "/data/x");
    EXPECT_EQ(utils::path("/data/").join("x").getPathA(), "/data/x");
    EXPECT_EQ(data.join("/x").getPathA(), "/data/x");
    EXPECT_EQ(data.join("").getPathA(), "/data");
    EXPECT_EQ(utils::path("").join("x").getPathA(), "x");
    EXPECT_EQ(data.getPathA(), "/data") << "join leaves the path as it was";

    utils::path file("/data/old.json");
    EXPECT_EQ(file.replaceFilename("new.json").getPathA(), "/data/new.json");
    EXPECT_EQ(file.getPathW(), L"/data/new.json");

    kittest::CapturingLogSvc::Scope log;
    utils::Logger(utils::LogLevel::Error, "Utils").write(utils::path(L"/data/\U0001F600.json"));
    EXPECT_EQ(log->count("/data/\xF0\x9F\x98\x80.json"), 1u);
}

TEST(KitPath, TheDefaultIsTheExecutablesFolder)
{
    const auto executable = std::filesystem::read_symlink("/proc/self/exe");
    kittest::TempFolder folder;
    const auto working = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    const utils::path here;
    std::filesystem::current_path(working);
    EXPECT_EQ(here.getPathA(), executable.parent_path().string());
    EXPECT_EQ(utils::path::currentFolder().getPathA(), executable.parent_path().string());
    EXPECT_FALSE(here.empty());
}

TEST(KitPath, FileSystemChanges)
{
    kittest::CapturingLogSvc::Scope log;
    kittest::TempFolder folder;
    const utils::path root(folder.path().string());

    const utils::path deep = root.join("x").join("y").join("z");
    EXPECT_TRUE(deep.mkdir());
    EXPECT_TRUE(deep.isFolder());
    EXPECT_FALSE(deep.mkdir()) << "it exists";

    const utils::path a = root.join("a.json");
    EXPECT_TRUE(a.touch());
    folder.write("kept.txt", "content");
    EXPECT_TRUE(root.join("kept.txt").touch());
    EXPECT_EQ(folder.read("kept.txt"), "content") << "touch never truncates";
    EXPECT_EQ(root.join("kept.txt").fileSize(), 7u);
    EXPECT_EQ(root.fileSize(root.join("kept.txt").getPathA()), 7u);
    EXPECT_TRUE(root.join("kept.txt").isReadable());

    folder.write("b.json", "old target");
    EXPECT_TRUE(a.rename("b.json")) << "an existing target is replaced";
    EXPECT_EQ(a.getPathA(), folder.file("a.json")) << "the object keeps its old text";
    EXPECT_FALSE(a.isExist());
    EXPECT_EQ(folder.read("b.json"), "");
    EXPECT_FALSE(utils::path(folder.file("missing")).rename("other"));
    EXPECT_TRUE(utils::path::move(root.join("b.json"), root.join("x").join("b.json")));

    EXPECT_EQ(log->lines().size(), 0u);
    EXPECT_FALSE(root.join("missing").rm());
    EXPECT_EQ(log->lines().size(), 0u) << "nothing to remove is no failure";
    EXPECT_FALSE(root.join("x").rm());
    EXPECT_EQ(log->count("utils::path::rm failed: "), 1u) << "a folder that holds files";
    EXPECT_TRUE(root.join("kept.txt").rm());
    EXPECT_FALSE(root.join("kept.txt").isExist());

    EXPECT_EQ(root.fileSize(), 0u);
    EXPECT_EQ(log->count("utils::path::fileSize failed: "), 1u);
    EXPECT_EQ(root.fileSize(folder.path().string()), 0u) << "the text form logs nothing";
    EXPECT_EQ(log->count("utils::path::fileSize failed: "), 1u);

    EXPECT_FALSE(root.join("missing").isFile());
    EXPECT_EQ(root.join("missing").type(), FilePathType::Other);
    EXPECT_FALSE(utils::path::isWritable("/proc/self/status/x"));
    EXPECT_EQ(log->count("failed"), 2u) << "a path that names nothing is no failure of a query";
}

TEST(KitPath, ListingsByKindsAndFilters)
{
    kittest::CapturingLogSvc::Scope log;
    kittest::TempFolder folder;
    const utils::path root(folder.path().string());
    folder.write("a.json", "{}");
    folder.write("b.Json", "{}");
    folder.write("notes.txt", "");
    ASSERT_TRUE(root.join("c.json").mkdir());
    ::symlink("nowhere", folder.file("dangling").c_str());

    using Names = std::vector<std::string>;
    EXPECT_EQ(namesOf(root.getChildrenPaths(FilePathType::File)), (Names{"a.json", "b.Json", "notes.txt"}));
    EXPECT_EQ(namesOf(root.getChildrenPaths(FilePathType::File | FilePathType::Folder)),
              (Names{"a.json", "b.Json", "c.json", "notes.txt"}));
    EXPECT_EQ(namesOf(root.getChildrenPaths(FilePathType::Link)), (Names{"dangling"}));

    struct Case {
        const char* filter;
        Names names;
    };
    const Case table[] = {
        {"*.JSON", {"a.json", "b.Json", "c.json"}},
        {"*.txt;*.JSON", {"a.json", "b.Json", "c.json", "notes.txt"}},
        {"", {}},
        {"*", {"a.json", "b.Json", "c.json", "dangling", "notes.txt"}},
        {"txt;", {"notes.txt"}},
    };
    for (const Case& c : table)
        EXPECT_EQ(namesOf(root.getChildrenPaths(c.filter)), c.names) << c.filter;
    EXPECT_EQ(root.getChildrenPaths("*")[0].parentPathA(), folder.path().string());

    EXPECT_TRUE(root.join("a.json").getChildrenPaths("*").empty()) << "a file";
    EXPECT_TRUE(root.join("missing").getChildrenPaths(FilePathType::File).empty());
    EXPECT_EQ(log->lines().size(), 0u);
}
