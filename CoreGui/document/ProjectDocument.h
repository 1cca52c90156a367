#pragma once

#include "base/FileStamp.h"
#include "shapes/GeometryPool.h"
#include "image/ImageCache.h"
#include "image/ImageDocument.h"
#include "document/LegacyLinkTable.h"
#include "base/MinList.h"
#include "shapes/PooledList.h"
#include "document/AutoFeedPrefs.h"
#include "document/UIPrefs.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

class CutSetting;
class GroupShape;
class QIODevice;
class QXmlStreamReader;
class QXmlStreamWriter;
class PathShape;
class Shape;
struct LayerRecord;
struct Point2;
struct Rect2;

// The open project: the drawing's top-level shapes in drawing order (owned),
// the attributes stored beside them in the project file, and the bookkeeping
// that reading and writing need (id maps, the links between attached shapes,
// the pools in which path shapes share equal geometry). Layer settings are not
// owned: shapes point into the global layer tables and the document keeps
// their use counts as shapes come and go. GUI thread only.
class ProjectDocument : public ImageDocument
{
public:
    ProjectDocument();
    // Deletes every shape (without touching use counts), then empties the pools.
    ~ProjectDocument() override;
    ProjectDocument(const ProjectDocument&) = delete;
    ProjectDocument& operator=(const ProjectDocument&) = delete;

    // Shape list; each sets `modified` and marks the shape's layer changed.
    // With addReferences/takeReferences the layer use counts follow.
    void AddShape(Shape* shape, bool addReferences);
    // Inserts after `after` (a top-level shape), or at the head for none.
    void InsertShape(Shape* shape, bool addReferences, Shape* after);
    // Unlinks without deleting; returns the shape's layer setting (or none).
    CutSetting* RemoveShape(Shape* shape, bool takeReferences);

    // Top-level shapes plus every shape inside their groups.
    int ShapeCount() const;
    // No shapes, no unsaved change and no file name.
    bool IsPristine() const;
    Shape* FirstShape() const;
    Shape* LastShape() const;
    bool ContainsShape(const Shape* shape) const;
    // Changes whenever a shape is linked into or out of `shapes`, never to a
    // value it or a document deleted before it had: a copy of the list made
    // under one value is still the list while the value holds.
    quint64 TopLevelVersion() const { return topLevelVersion; }
    // Every shape at every depth, depth first, a group before its children;
    // groups themselves only when asked.
    QList<Shape*> AllShapes(bool includeGroups) const;
    // Non-group shapes at any depth with an outline on the palette record.
    QList<Shape*> ShapesOnLayer(const LayerRecord* layer) const;
    // The shapes to delete with a layer: a group whose every outlined
    // descendant is on the layer is taken whole. `insideGroups` receives the
    // taken shapes that have a parent group.
    QList<Shape*> ShapesForLayerDeletion(const LayerRecord* layer, QList<Shape*>* insideGroups = nullptr) const;
    // The same selection by layer setting instead of palette record.
    QList<Shape*> ShapesForCutSetting(const CutSetting* setting, QList<Shape*>* insideGroups = nullptr) const;
    void MarkLayerShapesDirty(const LayerRecord* layer) const;
    // Some text or barcode at any depth fills itself from variable data and
    // is on a layer that is output.
    bool HasActiveVariableShapes() const;
    // Marks every variable text and barcode changed, so each evaluates its
    // template again when next drawn or output.
    void UpdateVariableShapes();
    // Renders the top-level shapes into a 256 x 256 anti-aliased picture and
    // keeps it as PNG bytes in `Thumbnail` (a white picture without shapes).
    void UpdateThumbnail();

    // Region queries over the top-level shapes; hidden layers are passed over
    // unless includeHidden. Each appends to `out` and answers whether `out`
    // holds anything afterwards.
    bool ShapesInsideRect(const Rect2& rect, QList<Shape*>& out, bool includeHidden) const;
    bool ShapesTouchingRect(const Rect2& rect, QList<Shape*>& out, bool includeHidden) const;
    bool ShapesInOrTouchingRect(const Rect2& rect, QList<Shape*>& out, bool includeHidden) const;
    // Topmost first; with firstOnly stops at (and answers true for) the first hit.
    bool ShapesAtPoint(const Point2& point, float tolerance, QList<Shape*>& out, bool includeHidden,
                       bool firstOnly) const;
    // The top-level shape (a group for a member) whose filled, closed outline
    // holds the point with the highest cut priority above `priority`, which
    // then holds that priority; none when no fill is there. Ties keep the
    // earlier shape; virtual arrays are passed over.
    Shape* TopFilledShapeAt(const Point2& point, qint32& priority, bool includeHidden) const;

    // Links between attached shapes, held in both directions.
    void linkReplacedShapes(Shape* a, Shape* b);
    Shape* LinkedShape(Shape* shape) const;
    void UnlinkShape(Shape* shape);
    // UnlinkShape for an attached shape; a group also for its whole subtree.
    void UnlinkShapeTree(Shape* shape);

    // Ids used while a project is read or written.
    void SetUsedShapeId(Shape* shape, qint32 id);
    // Numbers the linked shapes (attached or using another) from 0, depth first.
    void AssignShapeIds();
    // Numbers the virtual arrays from 0, depth first.
    void AssignArrayIds();
    void ClearShapeIds();
    void ClearArrayIds();
    // After a read: links by id, links of older files, array members, and the
    // fix-ups of files laid out for other mirroring or older tab rules
    // (see ShapeLinkResolution.h).
    void ResolveShapeLinks();
    void ResolveLegacyLinks();
    void ResolveArraySources();
    void MirrorSharedGeometry();
    void EnableLegacyTabs();
    // The pairing table of older files' links (one for the program).
    static void clearLegacyLinkTable();
    static bool findPendingLink(qint32 id, LegacyLinkTable::Entry& entry);

    // Lays the shapes of a file written for other device mirroring out for
    // the current device: each top-level shape is mirrored about the centre
    // of the drawing (a text that follows its path goes with the path) and
    // the virtual arrays they belong to reverse their grid. Nothing unless
    // the file carried mirror attributes that differ from the device's.
    void ApplyDeviceMirror();
    // Deletes the layer's shapes as one undoable step "Delete Layer". The
    // document must be the current one (the undo commands act on it).
    void DeleteLayer(const LayerRecord* layer);

    // Geometry sharing: on registers every path's lists in the pools, off empties them.
    void setGeometrySharing(bool on);
    void RegisterPathGeometry(PathShape* path);
    void RegisterSharedGeometry();

    // Image shapes of this document share their images here (ImageDocument).
    ImageCache& documentImageCache() override { return imageCache; }
    QString filePath() const override { return fileName; }

    void SetNotes(const QString& notes) { Notes = notes; }
    void SetShowNotesOnLoad(qint32 value) { ShowOnLoad = value; }

    // The project file (ProjectDocumentFile.cpp). SaveProject numbers shared
    // geometry, linked shapes and arrays, then writes; LoadProject checks the
    // root and reads. A read that stops at damage in the file keeps what it
    // read and sets loadIncomplete.
    bool SaveProject(QIODevice& out, qint32 formatVersion, const QString& deviceName);
    bool WriteProject(QIODevice& out);
    bool LoadProject(QIODevice& in);
    bool ReadProject(QXmlStreamReader& reader);
    // The shapes block of the clipboard and the art library (ProjectDocumentShapesBlock.cpp):
    // the listed shapes without layers or side blocks; the reader appends to
    // this document and also takes the top-level shapes of a project file.
    void WriteShapes(QIODevice& out, const QList<Shape*>& list);
    bool ReadShapes(QIODevice& in, bool addReferences);
    // One shape element (see ShapeElementReader, ShapeElementWriter).
    Shape* ReadShape(QXmlStreamReader& reader, GroupShape* parent);
    void WriteShape(Shape& shape, qint32 formatVersion, QXmlStreamWriter& writer, const QString& elementName,
                    bool usePools);

    // An edit that the undo history does not hold (the notes, the job
    // origin, a project brought back after a crash): the project is modified
    // until it is saved, whatever is undone meanwhile. Edits made through
    // the history mark it there (UndoHistory).
    void markChanged();
    // The project is as its file holds it: unmodified, and no edit outside
    // the history since.
    void markSaved();
    bool changedOutsideHistory() const { return editedOutsideHistory; }

    qint32 FormatVersion = 0; // path geometry encoding in the file: 0 or 1
    bool modified = false;
    QString fileName;
    // The file fileName names as this program last read or wrote it (none:
    // not known); a save over a file that differs from it asks first.
    std::optional<FileStamp> fileStamp;
    QByteArray sendName; // job name in a controller's memory; not saved
    bool AskForSendName = true;
    bool hasFileMirror = false; // the file read last carried mirror attributes
    bool MirrorX = false;       // device mirroring the loaded shapes were laid out for
    bool MirrorY = false;
    float MaterialHeight = 0.0f; // mm
    UIPrefs uiPrefs; // optimisation and job-origin settings of the project
    AutoFeedPrefs autoFeed;
    bool writeAllLayers = false; // write every layer setting (templates)
    GeometryPool primPool;
    GeometryPool vertPool;
    QMap<qint32, PooledPrimList> primsById; // lists read by id while sharing is off
    QMap<qint32, PooledVertList> vertsById;
    QList<PathShape*> backupPaths; // backup outlines of texts from the last read; not owned
    bool sharingEnabled = false;
    // Top-level shapes in drawing order; link and unlink them only through
    // InsertShape and RemoveShape, which keep topLevel in step.
    MinList shapes{true};
    QHash<Shape*, Shape*> linkMap;
    QMap<Shape*, qint32> shapeIds;
    QMap<qint32, Shape*> shapesById;
    QMap<Shape*, qint32> usedShapeIds;
    QMap<Shape*, qint32> arrayIds;
    QMap<qint32, QList<Shape*>> arraySources;
    QByteArray Thumbnail; // PNG
    QString Notes;
    QString AppVersion; // version of the program that wrote the loaded file
    QString DeviceName;
    qint32 ShowOnLoad = 0;
    ImageCache imageCache; // source images of the image shapes, by content
    bool loadingWithImageCache = false; // a read forced the image cache on
    qint32 loadSerial = 0;
    bool rotaryChanged = false;
    // The last read stopped at damage in the file: saving over it would lose
    // the rest, so the next save must go to a new name.
    bool loadIncomplete = false;

private:
    void markChanged(Shape* shape);
    void topLevelChanged();
    template <typename Match>
    QList<Shape*> shapesForDeletion(Match onLayer, QList<Shape*>* insideGroups) const;
    template <typename Test>
    bool collectTopLevel(QList<Shape*>& out, bool includeHidden, Test test) const;

    // The members of `shapes`, so that membership is one lookup; a pointer to a
    // deleted shape is answered by value, never followed.
    QSet<const Shape*> topLevel;
    quint64 topLevelVersion = 0;
    bool editedOutsideHistory = false;
};

// The open project, null while none is open (or before the global state
// exists: asking never creates it). The main window creates and owns it; the
// global state record only points to it. Setting it also makes it the image
// shapes' current document.
ProjectDocument* currentDocument();
// hook-default: none while no project is open
void setCurrentDocument(ProjectDocument* document);
