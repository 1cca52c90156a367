// The binding of the kit's list-command library: loading by absolute path,
// the second load, unloading, the lookup after a new load, a build that
// lacks an export, and decoys of the library's name elsewhere.
#include "CoreGui/laser/galvo/KqwCardFixture.h"

#include "ScopedVariable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Restores the binding's path and unloads whatever a case left loaded.
struct BindingGuard {
    explicit BindingGuard(const QString& path) { setOrvLibraryPath(path); }
    ~BindingGuard()
    {
        unloadOrvLibrary();
        setOrvLibraryPath({});
    }
};

} // namespace

TEST(KqwBinding, LoadUnloadAndLookupTable)
{
    struct Case {
        const char* what;
        std::function<void()> check;
    };
    const QString missing = QDir::temp().absoluteFilePath(QStringLiteral("no-such-folder/liborv2dllx64.so"));
    const std::vector<Case> cases = {
        {"a second load answers -2 and changes nothing",
         [] {
             BindingGuard guard(kqwFakeLibrary());
             ASSERT_EQ(loadOrvLibrary(), 0);
             const auto before = orvEntryPoints().init_dll;
             EXPECT_EQ(loadOrvLibrary(), -2);
             EXPECT_EQ(orvEntryPoints().init_dll, before);
             EXPECT_TRUE(orvLibraryLoaded());
         }},
        {"a missing file fails with the loader's text and leaves nothing loaded",
         [&missing] {
             BindingGuard guard(missing);
             QString error;
             EXPECT_EQ(loadOrvLibrary(&error), -1);
             EXPECT_FALSE(orvLibraryLoaded());
             EXPECT_FALSE(error.isEmpty());
         }},
        {"unloading when nothing is loaded does nothing",
         [] {
             BindingGuard guard(kqwFakeLibrary());
             ASSERT_FALSE(orvLibraryLoaded());
             unloadOrvLibrary();
             EXPECT_FALSE(orvLibraryLoaded());
             EXPECT_EQ(loadOrvLibrary(), 0); // still loadable afterwards
         }},
        {"after an unload and a new load every entry point is looked up again",
         [] {
             BindingGuard guard(kqwFakeLibrary(true));
             ASSERT_EQ(loadOrvLibrary(), 0);
             const OrvEntryPoints first = orvEntryPoints();
             ASSERT_NE(first.execute_list, nullptr);
             EXPECT_TRUE(orvMissingEntryPoint().isEmpty());
             unloadOrvLibrary();
             EXPECT_EQ(orvEntryPoints().execute_list, first.execute_list); // kept until the next load
             setOrvLibraryPath(kqwFakeLibrary(false));
             ASSERT_EQ(loadOrvLibrary(), 0);
             EXPECT_EQ(orvEntryPoints().execute_list, nullptr);
             EXPECT_NE(orvEntryPoints().init_dll, first.init_dll);
             EXPECT_NE(orvEntryPoints().get_axis_status, first.get_axis_status);
             EXPECT_EQ(orvMissingEntryPoint(), QStringLiteral("execute_list"));
         }},
        {"after an unload no kept pointer is called",
         [] {
             KqwFake fake; // keeps the file mapped, so a call would reach its log
             ASSERT_TRUE(fake.loaded());
             BindingGuard guard(kqwFakeLibrary());
             ASSERT_EQ(loadOrvLibrary(), 0);
             unloadOrvLibrary();
             ASSERT_NE(orvEntryPoints().init_dll, nullptr);
             EXPECT_EQ(orvCall(&OrvEntryPoints::init_dll), 0x230000);
             EXPECT_EQ(orvCall(&OrvEntryPoints::read_io_port), 0xFFFF);
             EXPECT_TRUE(fake.calls().isEmpty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check();
    }
}

TEST(KqwBinding, ConnectRefusesWhatCannotBeUsed)
{
    const QString missing = QDir::temp().absoluteFilePath(QStringLiteral("no-such-folder/liborv2dllx64.so"));
    struct Case {
        const char* what;
        QString library;
        QString messagePrefix;
    };
    const std::vector<Case> cases = {
        {"no library file", missing, QStringLiteral("2: Could not load the galvo controller library: ")},
        {"a build without execute_list", kqwFakeLibrary(false),
         QStringLiteral("2: The galvo controller library lacks the function execute_list")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KqwCardRun run({}, c.library);
        EXPECT_FALSE(run.kqw().Connect());
        EXPECT_TRUE(run.messages.anyStartsWith(c.messagePrefix)) << run.messages.all().join('\n').toStdString();
        EXPECT_EQ(run.kqw().workerThread(), nullptr);
        EXPECT_FALSE(run.kqw().libraryIsLoaded());
        EXPECT_FALSE(orvLibraryLoaded());
        EXPECT_FALSE(run.kqw().IsReady()); // every later card check fails
    }
}

TEST(KqwBinding, SecondDriverIsRefusedAndLeavesTheFirstBound)
{
    KqwFake fake;
    ASSERT_TRUE(fake.loaded());
    KqwCardRun first;
    ASSERT_TRUE(first.kqw().Connect());
    {
        KqwCardRun second;
        EXPECT_FALSE(second.kqw().Connect());
        EXPECT_TRUE(second.messages.anyStartsWith(QStringLiteral("2: Could not load the galvo controller library")));
        // The second run's end restores the binding's defaults; the first run's are put back.
    }
    setOrvLibraryPath(kqwFakeLibrary());
    Protocol_KQWFiber::setSearchClock([&first] { return first.clockMs; });
    EXPECT_TRUE(orvLibraryLoaded()); // the second driver did not unload it
    EXPECT_TRUE(first.kqw().IsReady());
}

// Decoys of the library's name in the current folder and on LD_LIBRARY_PATH:
// the default path is the program's own folder, which holds none, so the
// load fails and no decoy enters the process.
TEST(KqwBinding, DecoysInTheCurrentFolderAndSearchPathAreNeverLoaded)
{
    QTemporaryDir decoys;
    ASSERT_TRUE(decoys.isValid());
    ASSERT_TRUE(QFile::copy(kqwFakeLibrary(), decoys.filePath(QStringLiteral("liborv2dllx64.so"))));
    ASSERT_FALSE(QFile::exists(QDir(QCoreApplication::applicationDirPath()).filePath("liborv2dllx64.so")));
    const QString before = QDir::currentPath();
    QDir::setCurrent(decoys.path());
    ScopedVariable path("LD_LIBRARY_PATH", decoys.path().toLocal8Bit());
    setOrvLibraryPath({});
    EXPECT_EQ(orvLibraryPath(), QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("liborv2dllx64.so"));
    QString error;
    EXPECT_EQ(loadOrvLibrary(&error), -1);
    EXPECT_FALSE(orvLibraryLoaded());
    void* decoy = dlopen(decoys.filePath("liborv2dllx64.so").toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(decoy, nullptr);
    if (decoy)
        dlclose(decoy);
    QDir::setCurrent(before);
}
