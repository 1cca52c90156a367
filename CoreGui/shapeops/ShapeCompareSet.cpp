#include "shapeops/ShapeCompareSet.h"

#include "shapes/GroupShape.h"
#include "shapes/path/PathCompare.h"
#include "shapes/path/PathShape.h"
#include "document/ProjectRecordUtils.h"

#include <QApplication>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

void ShapeCompareSet::add(Shape* shape)
{
    if (shape->GetType() == ShapeKind::Group)
        shapes.append(static_cast<GroupShape*>(shape)->FlattenChildren());
    else
        shapes.append(shape);
}

void ShapeCompareSet::addList(const QList<Shape*>& list)
{
    for (Shape* shape : list)
        add(shape);
}

namespace {
std::unique_ptr<QProgressDialog> comparisonProgress(QWidget* parent, qsizetype count)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    auto dialog = std::make_unique<QProgressDialog>(parent);
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setCancelButton(nullptr); // the comparison cannot be cancelled
    dialog->setMinimumWidth(300);
    dialog->setRange(0, int(count / 8));
    dialog->setMinimumDuration(200);
    dialog->setLabelText(QStringLiteral("Comparing shapes..."));
    return dialog;
}

// Both outlines in world coordinates (the shapes' own transforms composed
// with their groups').
bool sameOutline(Shape* a, Shape* b, float tol)
{
    PathShape* pa = a->GetPath();
    PathShape* pb = b->GetPath();
    return pa && pb
        && pathops::matchesPath(pa->geometry(), a->GetWorldTransform(), pb->geometry(), b->GetWorldTransform(), tol);
}
} // namespace

void compareShapes(ShapeCompareSet& set, float tol, QList<Shape*>* twins)
{
    set.duplicates.clear();
    std::vector<ShapeBoundsEntry> entries;
    entries.reserve(size_t(set.shapes.size()));
    for (Shape* shape : set.shapes) {
        const Rect2 b = shape->Bounds();
        entries.push_back({b.x, b.y, b.w, b.h, shape});
    }
    // Equal bounds keep the list order, so the earlier shape stays.
    std::stable_sort(entries.begin(), entries.end(),
              [](const ShapeBoundsEntry& a, const ShapeBoundsEntry& b) { return compareShapeBounds(a, b) < 0; });
    if (entries.size() < 2)
        return;

    const auto progress = comparisonProgress(set.progressParent, qsizetype(entries.size()));
    const float reach = 2.0f * tol;
    int rows = 0;
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
        for (size_t k = i + 1; k < entries.size();) {
            const ShapeBoundsEntry& a = entries[i];
            const ShapeBoundsEntry& b = entries[k];
            if (!(std::fabs(a.x - b.x) < reach))
                break; // sorted by x: nothing further on is near enough
            if (std::fabs(a.y - b.y) < reach && std::hypot(a.w - b.w, a.h - b.h) < reach
                && sameOutline(a.shape, b.shape, tol)) {
                set.duplicates.append(b.shape);
                if (twins)
                    twins->append(a.shape);
                entries.erase(entries.begin() + qsizetype(k));
                if (progress)
                    progress->setMaximum(int(entries.size() / 8));
                continue; // k now names the next entry
            }
            ++k;
        }
        if (progress && ++rows % 16 == 0)
            progress->setValue(rows / 8);
    }
    if (progress)
        progress->setValue(int(entries.size() / 8));
}
