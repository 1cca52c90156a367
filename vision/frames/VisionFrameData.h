#pragma once

#include "image/VisionPlane.h"

#include <QImage>
#include <QMutex>
#include <QSize>
#include <QString>

#include <opencv2/core/mat.hpp>

#include <functional>
#include <memory>

// One captured frame as its producer delivered it (encoded bytes, raw planes
// or a picture), converted to a picture and to an 8-bit luminance matrix
// only when somebody asks, each at most once, under the frame's own mutex.
// Every cached result owns its pixels: a converter's result that still views
// the frame's planes is copied when it is cached, so nothing handed out
// reads a buffer the capture reuses after the frame is released.
//
// Shared between the capture thread, the device and every subscriber
// through VisionFrame; only the conversions write to it after it is handed
// on. The release function runs on whichever thread drops the last handle.
class VisionFrameData
{
public:
    using ImageConverter = std::function<QImage(const VisionFrameData&)>;
    using LumaConverter = std::function<cv::Mat(const VisionFrameData&)>;
    using ReleaseFunction = std::function<void(VisionFrameData&)>;

    // A picture frame (the stream player's placeholders): the picture is the
    // cache, the accept token the record itself.
    explicit VisionFrameData(QImage picture);
    // A raw frame over planes the producer keeps until the release function
    // tells it the frame is gone; the producer sets the converters.
    VisionFrameData(QSize size, VisionPlaneList planes, void* acceptToken);
    // An encoded frame (a network camera's JPEG): the converter makes the
    // picture on first demand; the accept token is the record itself.
    VisionFrameData(QSize size, ImageConverter imageConverter);
    // Runs the release function once, before any member is destroyed.
    ~VisionFrameData();
    VisionFrameData(const VisionFrameData&) = delete;
    VisionFrameData& operator=(const VisionFrameData&) = delete;

    QImage toImage() const;
    cv::Mat toLumaMat() const;

    void setImageConverter(ImageConverter converter);
    // A frame with a luminance converter takes its matrix from it alone (an
    // empty one stays empty); without one the matrix is the picture's grey.
    void setLumaConverter(LumaConverter converter);
    void setReleaseFunction(ReleaseFunction function);

    QSize size;
    VisionPlaneList planes;
    void* acceptToken = nullptr; // handed back to the producer on release
    bool placeholder = false;    // a status picture, not a camera image
    QString text;                // the placeholder's text
    // What keeps the planes' bytes (a capture buffer's holder): freed with
    // the frame, after the release function, so the buffer goes back even
    // when nobody hands the accept token back.
    std::shared_ptr<void> keeper;

private:
    // Both run with the mutex held.
    void convertImage() const;
    bool viewsPlanes(const void* pixels) const;

    mutable QMutex mutex;
    mutable ImageConverter imageConverter;
    mutable LumaConverter lumaConverter;
    bool lumaFromPicture = true;
    mutable QImage picture;
    mutable cv::Mat luminance;
    ReleaseFunction release;
};
