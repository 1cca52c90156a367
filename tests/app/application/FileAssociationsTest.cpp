#include "app/application/DesktopFolders.h"

#include "application/FileAssociations.h"

#include <QDateTime>
#include <QDirIterator>
#include <QMap>

#include "WaitUntil.h"

#include <sys/stat.h>

// Our MIME types and desktop entry, read back by the desktop's own tools.

namespace {

using FileAssociations = DesktopFolders;

// Every file below the folder with its content and modification time.
QMap<QString, QPair<QByteArray, QDateTime>> snapshot(const QString& folder)
{
    QMap<QString, QPair<QByteArray, QDateTime>> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        files.insert(file, {f.readAll(), it.fileInfo().lastModified()});
    }
    return files;
}

} // namespace

TEST_F(FileAssociations, TheDesktopKnowsOurFilesAndASecondStartChangesNothing)
{
    const QString program = path("bin/corvane");
    writeTestFile(program, "#!/bin/sh\n");
    writeTestFile(path("drawing.qvpj2"), "<?xml version=\"1.0\"?>\n<CorvaneProject/>\n");
    writeTestFile(path("old.qvpj"), "<?xml version=\"1.0\"?>\n<CorvaneProject/>\n");
    writeTestFile(path("plate.qvt"), "<?xml version=\"1.0\"?>\n<CorvaneProject/>\n");

    const FileAssociationChanges first = registerFileAssociations(program);
    EXPECT_TRUE(first.mimeTypes);
    EXPECT_TRUE(first.desktopEntry);

    EXPECT_EQ(run("xdg-mime", {"query", "filetype", path("drawing.qvpj2")}).output, projectMimeType);
    EXPECT_EQ(run("xdg-mime", {"query", "filetype", path("old.qvpj")}).output, projectMimeType);
    EXPECT_EQ(run("xdg-mime", {"query", "filetype", path("plate.qvt")}).output, templateMimeType);
    const Run valid = run("desktop-file-validate", {dataHome() + "/applications/corvane.desktop"});
    EXPECT_EQ(valid.exitCode, 0) << valid.output.toStdString();
    EXPECT_EQ(run("xdg-mime", {"query", "default", projectMimeType}).output, "corvane.desktop");

    const auto before = snapshot(dataHome());
    const FileAssociationChanges second = registerFileAssociations(program);
    EXPECT_FALSE(second.mimeTypes);
    EXPECT_FALSE(second.desktopEntry);
    EXPECT_EQ(snapshot(dataHome()), before);

    // Another program path (a moved installation) rewrites the entry only.
    EXPECT_TRUE(registerFileAssociations(path("moved/corvane")).desktopEntry);
    EXPECT_TRUE(readTestFile(dataHome() + "/applications/corvane.desktop").contains("moved/corvane"));
}

TEST_F(FileAssociations, TheUsersOwnChoiceOfHandlerStays)
{
    const QByteArray choice = "[Default Applications]\n" + projectMimeType.toUtf8() + "=other.desktop\n";
    writeTestFile(configHome() + "/mimeapps.list", choice);
    writeTestFile(dataHome() + "/applications/other.desktop",
              "[Desktop Entry]\nType=Application\nName=Other\nExec=true %f\nMimeType=" + projectMimeType.toUtf8() +
                  ";\n");

    registerFileAssociations(path("bin/corvane"));
    registerFileAssociations(path("bin/corvane"));

    EXPECT_EQ(readTestFile(configHome() + "/mimeapps.list"), choice);
    EXPECT_EQ(run("xdg-mime", {"query", "default", projectMimeType}).output, "other.desktop");
}

TEST_F(FileAssociations, ExecQuotesTheProgramPathByTheDesktopEntryRules)
{
    struct Case {
        QString path;
        QString written;
    };
    const QList<Case> cases = {
        {R"(/usr/bin/corvane)", R"("/usr/bin/corvane")"},
        {R"(/opt/My App/corvane)", R"("/opt/My App/corvane")"},
        {R"(/a$b)", R"("/a\\$b")"},
        {R"(/a"b)", R"("/a\\"b")"},
        {R"(/a`b)", R"("/a\\`b")"},
        {R"(/a\b)", R"("/a\\\\b")"},
        {R"(/a%b)", R"("/a%%b")"},
        {"/a\nb", R"("/a\nb")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(desktopExecArgument(c.path), c.written) << c.path.toStdString();
        writeTestFile(path("check.desktop"), desktopEntry(c.path));
        const Run valid = run("desktop-file-validate", {path("check.desktop")});
        EXPECT_EQ(valid.exitCode, 0) << c.path.toStdString() << ": " << valid.output.toStdString();
    }
}

TEST_F(FileAssociations, ALauncherStartsTheProgramAtAnAwkwardPath)
{
    // GIO reads the Exec key as a launcher does and starts the program with
    // the file; the program is a script that writes down what it got.
    const QString folder = path(R"(we ird $"`\'x)");
    const QString program = folder + "/corvane";
    const QString record = path("arguments.txt");
    writeTestFile(program, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + record.toUtf8() + "'\n");
    ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 0700), 0);
    writeTestFile(path("drawing.qvpj2"), "<CorvaneProject/>\n");
    writeTestFile(path("launch.desktop"), desktopEntry(program));

    const Run launch = run("gio", {"launch", path("launch.desktop"), path("drawing.qvpj2")});
    ASSERT_EQ(launch.exitCode, 0) << launch.output.toStdString();
    ASSERT_TRUE(waitUntil([&] { return readTestFile(record).count('\n') >= 2; }, 30000));
    EXPECT_EQ(QString::fromUtf8(readTestFile(record)), program + "\n" + path("drawing.qvpj2") + "\n");
}
