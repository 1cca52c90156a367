#include "arrange/WebToolNesting.h"

#include "arrange/NestedSvgImport.h"
#include "document/ProjectDocument.h"
#include "widgets/FileDialog.h"
#include "messages/MessageBoxes.h"
#include "shapeops/PathOffsetter.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/PathTree.h"
#include "undo/UndoHistory.h"
#include "undo/UndoSetShapeTransforms.h"
#include "web/WebAddress.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <memory>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Nesting", text);
}

const QString fileName = QStringLiteral("CorvaneNest.svg");

void warn(const NestEnvironment& environment, const QString& text)
{
    showWarningMessage(tr("Nest Selected"), text, false, false, environment.parent);
}

// Each outline grown by half the spacing, where the offset gives one path.
// False when the offset engine refuses an outline (a point it cannot take).
bool growOutlines(const QList<PathShape*>& outlines, float spacing)
{
    if (!(spacing > 0.0f))
        return true;
    for (PathShape* outline : outlines) {
        PathOffsetter offsetter;
        offsetter.distance = spacing * 0.5f;
        offsetter.cornerStyle = 0;
        offsetter.inputShapes = {outline};
        if (!offsetter.compute(false, false))
            return false;
        std::unique_ptr<Shape> result(offsetter.result);
        offsetter.result = nullptr;
        if (result && result->GetType() == ShapeKind::Path) {
            auto* grown = static_cast<PathShape*>(result.get());
            outline->verts = grown->verts;
            outline->prims = grown->prims;
            outline->invalidate();
        }
    }
    return true;
}

// The returned file as a DOM document; false, after saying why, when it is
// too large, unreadable or not plain XML.
bool readReturnedFile(const QString& path, const NestEnvironment& environment, QDomDocument& document)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        warn(environment, tr("The nested file could not be opened:\n%1").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    if (file.size() > environment.maxReturnedBytes) {
        warn(environment, tr("The nested file is larger than %1 MB and was not read.")
                              .arg(environment.maxReturnedBytes / (1024 * 1024)));
        return false;
    }
    const QByteArray bytes = file.read(environment.maxReturnedBytes + 1);
    if (bytes.size() > environment.maxReturnedBytes || !readNestedSvg(bytes, document)) {
        warn(environment, tr("The nested file could not be read as an SVG file."));
        return false;
    }
    return true;
}

// The moves of every written outline that the file gives a transform; false
// when one of them would do more than turn, mirror and move.
bool collectMoves(const NestConfig& config, QList<Shape*>& shapes, QList<XForm>& transforms)
{
    for (qsizetype i = 0; i < config.topOutlines.size(); ++i) {
        const auto found = config.importedTransforms.find(int(i + 1));
        if (found == config.importedTransforms.end())
            continue;
        if (!isRigidNestMove(found->second))
            return false;
        collectNestedMoves(config, config.tree->nodeOf(config.topOutlines[i]), config.svgFlipInverse * found->second,
                           shapes, transforms);
    }
    return true;
}

bool anyMoves(const QList<Shape*>& shapes, const QList<XForm>& transforms)
{
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        if (!(shapes[i]->transform == transforms[i]))
            return true;
    }
    return false;
}

} // namespace

bool exportForNesting(NestConfig& config, const QList<Shape*>& shapes, const NestEnvironment& environment,
                      UndoHistory& history)
{
    if (environment.toolAddress.trimmed().isEmpty()) {
        warn(environment, tr("No nesting web tool is set. Enter the address of its page as the preference "
                             "\"NestingWebToolAddress\"."));
        return false;
    }
    // The preference is opened as a web page only, as every outside address is.
    if (!webAddressUrl(environment.toolAddress).isValid()) {
        warn(environment, tr("The nesting web tool address \"%1\" is not a web page (http or https). Correct the "
                             "preference \"NestingWebToolAddress\".")
                              .arg(environment.toolAddress));
        return false;
    }
    QList<PathShape*> outlines = collectNestOutlines(shapes, environment.tolerance, config.outlineSource);
    PathTree tree;
    const auto cleanUp = qScopeGuard([&] {
        config.topOutlines.clear();
        config.tree = nullptr;
        qDeleteAll(outlines);
    });
    tree.markShapes = false;
    tree.logTiming = false;
    tree.includeOpen = true;
    tree.build({outlines.begin(), outlines.end()}, false, false, true);
    config.tree = &tree;
    for (const PathTreeNode* node : tree.nodes) {
        if (node->depth == 0)
            config.topOutlines.append(node->path);
    }
    if (!growOutlines(config.topOutlines, config.spacing)) {
        warn(environment, tr("A selected shape has a point too far away or not a number: the shapes were not nested"));
        return false;
    }

    // A private folder: another user can neither plant the file nor link it elsewhere.
    QTemporaryDir folder;
    const QString path = folder.filePath(fileName);
    if (!folder.isValid() || !environment.writeSvg || config.topOutlines.isEmpty() ||
        !environment.writeSvg(path, config.topOutlines, config.svgFlip)) {
        warn(environment, tr("The shapes could not be written for nesting."));
        return false;
    }
    QGuiApplication::clipboard()->setText(QDir::toNativeSeparators(path));
    openWebAddress(environment.toolAddress);
    showInfoMessage(tr("Waiting for nesting..."),
                    tr("The filename to import has been copied to the Clipboard.  Click OK when nesting is complete."),
                    false, false, environment.parent);
    const QStringList picked = openFilesDialog(environment.parent, tr("Import Nested SVG"), tr("SVG files (*.svg)"),
                                               folder.path(), OpenOneFile, QString(), QString());
    QDomDocument document;
    if (picked.isEmpty() || !readReturnedFile(picked.first(), environment, document))
        return false;
    config.importedTransforms.clear();
    readNestedTransforms(config, document.documentElement(), XForm());

    QList<Shape*> moved;
    QList<XForm> transforms;
    if (!collectMoves(config, moved, transforms)) {
        warn(environment, tr("The nested file scales or shears the shapes. Only turns and moves are applied, so "
                             "nothing was moved."));
        return false;
    }
    if (!anyMoves(moved, transforms))
        return false;
    history.push(new UndoSetShapeTransforms(moved, transforms, QStringLiteral("Nest Shapes")));
    return true;
}
