#include "MainWindowFixture.h"

#include "canvas/EditWindow.h"

#include "document/ProjectDocument.h"
#include "shapes/BitmapShape.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoHistory.h"

#include <QElapsedTimer>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

class MainWindowSlots : public MainWindowFixture
{
protected:
    // An open square whose end stops `gap` millimetres short of its start.
    PathShape* openSquare(float gap)
    {
        auto* path = new PathShape;
        path->addLine({0, 0}, {10, 0});
        path->addLine({10, 0}, {10, 10});
        path->addLine({10, 10}, {0, 10});
        path->addLine({0, 10}, {0, gap});
        currentDocument()->AddShape(path, true);
        return path;
    }
    int undoSteps() const { return int(undoHistory().undoList().count); }
};

TEST_F(MainWindowSlots, ClosePathClosesUnlockedPathsAsOneStep)
{
    PathShape* open = openSquare(0.2f);
    PathShape* locked = openSquare(0.2f);
    locked->stateFlags |= Shape::Locked;
    PathShape* far = openSquare(3.0f);
    window->selection().setSelection({open, locked, far});
    const int before = undoSteps();
    form().actionClose_Path->trigger();
    EXPECT_TRUE(open->IsClosed());
    EXPECT_FALSE(locked->IsClosed());
    EXPECT_FALSE(far->IsClosed()) << "a gap beyond the tolerance stays";
    EXPECT_EQ(undoSteps(), before + 1);
    undoHistory().undo();
    EXPECT_FALSE(open->IsClosed());

    window->selection().setSelection({far});
    form().actionClose_Path->trigger();
    EXPECT_EQ(undoSteps(), before) << "nothing closed, nothing recorded";
}

TEST_F(MainWindowSlots, RefreshImageOpensOnlyARegularFile)
{
    const QByteArray fifo = path(QStringLiteral("image.png")).toLocal8Bit();
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    auto* bitmap = new BitmapShape;
    bitmap->fileName = QString::fromLocal8Bit(fifo);
    currentDocument()->AddShape(bitmap, true);
    window->selection().setSelection({bitmap});
    // Opening the FIFO would wait for a writer for ever.
    form().actionRefresh_Image->trigger();
    EXPECT_EQ(bitmap->fileName, QString::fromLocal8Bit(fifo));
}

TEST_F(MainWindowSlots, DebugDrawingShowsItsPartsOnlyWhileOn)
{
    EXPECT_FALSE(form().actionDebug_BoundingBox->isVisible());
    ASSERT_FALSE(form().actionDebug_Drawing->isChecked());
    form().actionDebug_Drawing->trigger();
    EXPECT_TRUE(form().ewEdit->debugDrawing().enabled);
    EXPECT_TRUE(form().actionDebug_BoundingBox->isVisible());
    form().actionDebug_BoundingBox->setChecked(false);
    form().actionDebug_BoundingBox->trigger();
    EXPECT_TRUE(form().ewEdit->debugDrawing().boundingBoxes);
    form().actionDebug_Drawing->trigger();
    EXPECT_FALSE(form().actionDebug_BoundingBox->isVisible());
    EXPECT_TRUE(form().ewEdit->debugDrawing().boundingBoxes) << "the part's own switch is kept";
}

TEST_F(MainWindowSlots, FrameSelectionShowsTheSelectionOrElseEveryShape)
{
    PathShape* square = openSquare(0.2f);
    square->Translate(Point2(300.0f, 200.0f));
    window->selection().setSelection({square});
    form().actionFrame_Selection->trigger();
    const QRectF view = form().ewEdit->rect();
    for (const QPointF corner : {QPointF(300, 200), QPointF(310, 210)})
        EXPECT_TRUE(view.contains(form().ewEdit->mapToWidget(corner)));
    EXPECT_GT(form().ewEdit->zoom(), 10.0) << "a 10 mm square fills the view";
}

} // namespace
