#include "laser/galvo/GalvoOutputPaths.h"

#include "job/CutBuilder.h"
#include "job/JobResumePoint.h"
#include "shapes/path/PathShape.h"

#include <QDebug>

PathShape* galvoOutputPath(Shape* shape)
{
    return shape && shape->GetType() == ShapeKind::Path ? static_cast<PathShape*>(shape) : nullptr;
}

void forEachGalvoOutputPath(CutBuilder& cuts, const JobSettings& job,
                            const std::function<void(PathShape&, int)>& write)
{
    const JobResumePoint resume(job);
    for (int i = resume.firstPath(); i < cuts.output.size(); ++i) {
        PathShape* path = galvoOutputPath(cuts.output.at(i));
        if (!path) {
            qDebug() << "hit a non-path shape during output";
            continue;
        }
        if (path->prims.isEmpty() || path->verts.isEmpty() || !path->cutSetting)
            continue;
        write(*path, i);
    }
}
