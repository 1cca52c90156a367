#pragma once

#include "camera/alignment/AlignCamera.h"

#include "base/RenderPreferences.h"
#include "cutsettings/CutSetting.h"
#include "render/ShapeImageRenderer.h"
#include "targets/AlignmentTargetSet.h"

#include "SyntheticCameraScene.h"

#include <opencv2/core.hpp>

#include <QPainter>

// Workspace (document) millimetres, y up, as the device burns them onto the
// scene's bed picture (y down from the far edge; x from the right when the
// device mirrors X).
inline cv::Point2d workspaceToBed(const SyntheticCameraScene& scene, cv::Point2d mm)
{
    const cv::Size2d bed = scene.bedSize();
    return {deviceMirrorX() ? bed.width - mm.x : mm.x, deviceMirrorY() ? mm.y : bed.height - mm.y};
}

inline cv::Point2d bedToWorkspace(const SyntheticCameraScene& scene, cv::Point2d bedMm)
{
    return workspaceToBed(scene, bedMm); // the same flips undo themselves
}

// Burns the procedure's target (its camera's layout) onto the bed: the
// target's shapes rendered with renderShapesToImage at the bed picture's
// resolution, outlines and then fills, in black.
inline void burnTarget(SyntheticCameraScene& scene, const AlignCamera& procedure)
{
    CutSetting line;
    CutSetting fill;
    const std::unique_ptr<AlignmentTargetSet> target = procedure.makeTargetRequest(&fill, &line);
    procedure.addTargetShapes(*target, 0);
    ShapeImageRenderer renderer;
    renderer.dpi = int(std::lround(scene.pixelsPerMm() * 25.4));
    renderer.colour = Qt::black;
    QImage picture = renderShapesToImage(renderer, target->shapes);
    renderer.renderMode = 1;
    const QImage fills = renderShapesToImage(renderer, target->shapes);
    {
        QPainter painter(&picture);
        painter.drawImage(0, 0, fills);
    }
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    // The picture's top left pixel on the bed.
    const Rect2 area = renderer.areaRect;
    const double left = std::min(area.x, area.x + area.w);
    const double right = std::max(area.x, area.x + area.w);
    const double bottom = std::min(area.y, area.y + area.h);
    const double top = std::max(area.y, area.y + area.h);
    const cv::Point2d corner = workspaceToBed(scene, {deviceMirrorX() ? right : left, deviceMirrorY() ? bottom : top});
    const int x0 = int(std::lround(corner.x * scene.pixelsPerMm()));
    const int y0 = int(std::lround(corner.y * scene.pixelsPerMm()));
    cv::Mat& bed = scene.bed();
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        if (y0 + y < 0 || y0 + y >= bed.rows)
            continue;
        auto* row = bed.ptr<uchar>(y0 + y);
        for (int x = 0; x < picture.width(); ++x) {
            if (x0 + x < 0 || x0 + x >= bed.cols)
                continue;
            const double alpha = qAlpha(line[x]) / 255.0;
            const double ink = qGray(line[x]);
            row[x0 + x] = uchar(std::lround(row[x0 + x] * (1.0 - alpha) + ink * alpha));
        }
    }
}
