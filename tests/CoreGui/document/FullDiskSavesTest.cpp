#include "base/JsonFile.h"
#include "cutsettings/CutLibrary.h"
#include "document/ArtLibrary.h"
#include "document/ProjectDocument.h"
#include "document/ProjectFile.h"

#include "CoreGui/shapes/GroupFixtures.h"
#include "FullDiskCheck.h"
#include "GlobalStateFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using FullDiskSaves = GlobalStateFixture;

// The user's files the core writes: each case writes the file once (small),
// then hands back the write of a larger content over it.
struct CoreWriter {
    const char* name;
    const char* fileName;
    std::function<std::function<bool()>(const QString& path)> writeFirst;
};

// The new notes decide where the disk stops the save: a short project at its
// commit, one larger than the file's buffer while it is written. Either way
// the user is told the system's reason.
std::function<std::function<bool()>(const QString&)> projectSave(qsizetype newNotes)
{
    return [newNotes](const QString& path) -> std::function<bool()> {
        auto doc = std::make_shared<ProjectDocument>();
        doc->SetNotes(QStringLiteral("old"));
        EXPECT_TRUE(saveProjectFile(*doc, path, QString()).ok);
        return [doc, path, newNotes] {
            doc->SetNotes(QString(newNotes, QLatin1Char('n')));
            const ProjectFileResult result = saveProjectFile(*doc, path, QString());
            if (!result.ok) {
                EXPECT_EQ(result.error, "File too large");
            }
            return result.ok;
        };
    };
}

// A project that grows by many shapes: the disk stops it while the stream
// is written, at the flush of a full buffer, which the toolkit reports
// without a reason of its own.
std::function<bool()> growingProjectSave(const QString& path)
{
    auto doc = std::make_shared<ProjectDocument>();
    const auto addSquare = [&doc = *doc](int i) {
        PathShape* square = groupfix::square(12.0f * float(i), 0.0f, 10.0f);
        square->cutSetting = layerSettingAt(0, false);
        doc.AddShape(square, false);
    };
    addSquare(0);
    EXPECT_TRUE(saveProjectFile(*doc, path, QString()).ok);
    return [doc, path, addSquare] {
        for (int i = doc->ShapeCount(); i < 300; ++i)
            addSquare(i);
        const ProjectFileResult result = saveProjectFile(*doc, path, QString());
        if (!result.ok) {
            EXPECT_EQ(result.error, "File too large");
        }
        return result.ok;
    };
}

std::function<bool()> cutLibrarySave(const QString& path)
{
    auto library = std::make_shared<CutLibrary>();
    library->addEntry(QStringLiteral("Birch"), 3.0f, QStringLiteral("Cut"), QString(), CutSetting(), false);
    EXPECT_TRUE(library->save(path));
    return [library, path] {
        library->addEntry(QStringLiteral("Oak"), 6.0f, QStringLiteral("Cut"), QString(), CutSetting(), false);
        return library->save(path);
    };
}

std::function<bool()> artLibraryRewrite(const QString& path)
{
    auto library = std::make_shared<ArtLibrary>();
    EXPECT_TRUE(library->saveAs(path));
    EXPECT_TRUE(library->addEntry({"png", "<Shapes>star</Shapes>", 2, 3}, QStringLiteral("Star")));
    return [library] { return library->rewrite(); };
}

std::function<bool()> jsonFileSave(const QString& path)
{
    auto file = std::make_shared<JsonFile>(QVariantMap{{QStringLiteral("a"), 1}});
    EXPECT_TRUE(file->save(path));
    return [file] {
        file->value = QVariantMap{{QStringLiteral("a"), QString(200, QLatin1Char('x'))}};
        const bool saved = file->save();
        if (!saved) {
            EXPECT_TRUE(file->errorText.endsWith("\nFile too large")) << file->errorText.toStdString();
        }
        return saved;
    };
}

} // namespace

TEST_F(FullDiskSaves, AWriteCutShortReportsFailureAndKeepsTheOldFile)
{
    const CoreWriter writers[] = {
        {"project save", "job.qvpj2", projectSave(400)},
        {"large project save", "large.qvpj2", projectSave(200000)},
        {"project save stopped in the stream", "shapes.qvpj2", growingProjectSave},
        {"cut library", "Woods.clb", cutLibrarySave},
        {"art library", "Art.qvart", artLibraryRewrite},
        {"JSON file", "profiles.json", jsonFileSave},
    };
    for (const CoreWriter& writer : writers) {
        SCOPED_TRACE(writer.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QString::fromLatin1(writer.fileName));
        const std::function<bool()> writeLarger = writer.writeFirst(path);
        ASSERT_TRUE(QFileInfo::exists(path));
        expectFullDiskKeepsFolder(folder.path(), path, writeLarger);
    }
}
