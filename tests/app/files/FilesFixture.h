#pragma once

#include "app/PreferencesFixture.h"
#include "app/io/ScopedTranslator.h"
#include "app/messages/MessageBoxDriver.h"
#include "TestFiles.h"
#include "document/ProjectDocument.h"
#include "widgets/FileDialog.h"
#include "io/Translator.h"
#include "clipboard/TranslatorDescriptor.h"
#include "undo/UndoHistory.h"
#include "undo/UndoSelection.h"

#include <QImage>
#include <QProcess>

#include <memory>

// A current document with a selection, the global preferences, a temporary
// folder, and a file dialog that answers from a script: each request is
// noted and answered with the next answer (none: cancelled).
class FilesFixture : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        document = std::make_unique<ProjectDocument>();
        setCurrentDocument(document.get());
        setUndoSelection(&selection);
        setFileDialogRunner([this](const FileDialogRequest& request) -> std::optional<FileDialogAnswer> {
            requests.append(request);
            if (answers.isEmpty())
                return std::nullopt;
            return answers.takeFirst();
        });
    }
    void TearDown() override
    {
        setFileDialogRunner({});
        setUndoSelection(nullptr);
        selection.list.clear();
        undoHistory().clear();
        setCurrentDocument(nullptr);
        document.reset();
        PreferencesFixture::TearDown();
    }

    // The user picks these files with the filter at filterIndex.
    void answer(const QStringList& files, int filterIndex = 0) { answers.append({files, filterIndex}); }

    // A 3 x 2 picture whose every pixel differs, so any flip or swap shows.
    static QImage testPicture()
    {
        QImage image(3, 2, QImage::Format_RGB32);
        const QRgb colours[] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffff00, 0xff00ffff, 0xffff00ff};
        for (int i = 0; i < 6; ++i)
            image.setPixel(i % 3, i / 3, colours[i]);
        return image;
    }

    // The pixels row by row as hexadecimal RGB, readable in a failure.
    static QStringList pixels(const QImage& image)
    {
        QStringList rows;
        for (int y = 0; y < image.height(); ++y) {
            QString row;
            for (int x = 0; x < image.width(); ++x)
                row += QString::number(image.pixel(x, y) & 0xffffff, 16).rightJustified(6, '0') + ' ';
            rows.append(row.trimmed());
        }
        return rows;
    }

    std::unique_ptr<ProjectDocument> document;
    ShapeListSelection selection;
    QList<FileDialogAnswer> answers;
    QList<FileDialogRequest> requests;
};

// A folder no file can be created in, even for a privileged user (then made
// immutable); unusable() tells when the system allows neither.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString& path) : folder(path)
    {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
        if (canCreate())
            immutable = QProcess::execute("chattr", {"+i", folder}) == 0;
    }
    ~ReadOnlyFolder()
    {
        if (immutable)
            QProcess::execute("chattr", {"-i", folder});
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool unusable() const { return canCreate(); }

private:
    bool canCreate() const
    {
        QFile probe(folder + "/probe");
        const bool created = probe.open(QIODevice::WriteOnly);
        if (created)
            probe.remove();
        return created;
    }

    QString folder;
    bool immutable = false;
};
