#include "artlibrary/ArtLibraryQuestions.h"

#include "artlibrary/ArtNamePrompt.h"
#include "context/AppContext.h"
#include "files/ImportCommands.h"
#include "messages/MessageBoxes.h"
#include "prefs/Preferences.h"

#include "shapes/GroupShape.h"
#include "shapes/Shape.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace {

QString libraryTr(const char* text, const char* comment = nullptr)
{
    return QCoreApplication::translate("ArtLibrary", text, comment);
}

// The shapes an import gave, owned until the library has taken its copies.
std::vector<std::unique_ptr<Shape>> takeApart(Shape* imported, const Preferences* prefs)
{
    std::vector<std::unique_ptr<Shape>> shapes;
    auto* group = imported->GetType() == ShapeKind::Group ? static_cast<GroupShape*>(imported) : nullptr;
    if (!group || (prefs && prefs->GroupImportedShapes)) {
        shapes.emplace_back(imported);
        return shapes;
    }
    const std::unique_ptr<Shape> emptied(group);
    while (MinNode* node = group->children.head) {
        auto* child = static_cast<Shape*>(node);
        const XForm world = child->transform * group->transform;
        group->RemoveChild(child, false);
        child->SetTransform(world);
        shapes.emplace_back(child);
    }
    return shapes;
}

} // namespace

ArtNameChoice resolveNameConflict(ArtLibrary& library, QString& name, QWidget* parent)
{
    enum Answer { Replace = 0, Rename = 1, Skip = 2 };
    while (library.findEntryIndex(ArtLibrary::storedName(name)) >= 0) {
        // The box's third button is its escape button: Skip goes there, so
        // Escape and closing never replace a graphic.
        const int answer = askWarningThreeWay(
            libraryTr("Name already in use"),
            libraryTr("That name is already in use.\nWould you like to skip this file, rename it, or replace the existing one?"),
            libraryTr("Replace", "Replace the existing file"), libraryTr("Rename", "Rename the file being imported"),
            libraryTr("Skip", "skip importing this file"), Skip, parent);
        if (answer == Skip)
            return ArtNameChoice::Skip;
        if (answer == Replace)
            return ArtNameChoice::Replace;
        askArtName(parent, libraryTr("Enter new name", "enter a new name for the file being imported"),
                   libraryTr("Name:", "name prompt for the text entry box"), artImportNameLength, name);
    }
    return ArtNameChoice::Add;
}

bool importGraphicFile(AppContext& context, ArtLibrary& library, const QString& path, QString& nameOut)
{
    if (!library.isWritable())
        return false;
    Shape* imported = loadImportFile(context, path, Point2(), true);
    if (!imported)
        return false;
    const std::vector<std::unique_ptr<Shape>> owned = takeApart(imported, context.preferences());
    QList<Shape*> shapes;
    for (const auto& shape : owned)
        shapes.append(shape.get());
    QString name = ArtLibrary::storedName(QFileInfo(path).completeBaseName());
    const ArtNameChoice choice = resolveNameConflict(library, name, context.dialogParent());
    if (choice == ArtNameChoice::Skip)
        return false;
    auto add = [&] { return library.addGraphic(shapes, name); };
    if (!(choice == ArtNameChoice::Replace ? library.replaceEntry(name, add) : add()))
        return false;
    nameOut = name;
    return true;
}
