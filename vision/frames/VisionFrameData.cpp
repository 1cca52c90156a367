#include "frames/VisionFrameData.h"

#include "image/ImageMatrix.h"

#include <QMutexLocker>

#include <utility>

VisionFrameData::VisionFrameData(QImage image) : size(image.size()), acceptToken(this), picture(std::move(image)) {}

VisionFrameData::VisionFrameData(QSize size_, VisionPlaneList planes_, void* acceptToken_)
    : size(size_), planes(std::move(planes_)), acceptToken(acceptToken_)
{
}

VisionFrameData::VisionFrameData(QSize size_, ImageConverter converter)
    : size(size_), acceptToken(this), imageConverter(std::move(converter))
{
}

VisionFrameData::~VisionFrameData()
{
    if (release)
        std::exchange(release, nullptr)(*this);
}

void VisionFrameData::setImageConverter(ImageConverter converter)
{
    QMutexLocker lock(&mutex);
    imageConverter = std::move(converter);
}

void VisionFrameData::setLumaConverter(LumaConverter converter)
{
    QMutexLocker lock(&mutex);
    lumaConverter = std::move(converter);
    lumaFromPicture = !lumaConverter;
}

void VisionFrameData::setReleaseFunction(ReleaseFunction function)
{
    QMutexLocker lock(&mutex);
    release = std::move(function);
}

bool VisionFrameData::viewsPlanes(const void* pixels) const
{
    return std::any_of(planes.begin(), planes.end(), [pixels](const VisionPlane& p) { return p.holds(pixels); });
}

void VisionFrameData::convertImage() const
{
    if (!imageConverter)
        return;
    picture = std::exchange(imageConverter, nullptr)(*this);
    if (!picture.isNull() && viewsPlanes(picture.constBits()))
        picture = picture.copy();
}

QImage VisionFrameData::toImage() const
{
    QMutexLocker lock(&mutex);
    convertImage();
    return picture;
}

cv::Mat VisionFrameData::toLumaMat() const
{
    QMutexLocker lock(&mutex);
    if (lumaConverter) {
        luminance = std::exchange(lumaConverter, nullptr)(*this);
        // A matrix over memory it does not own (cv::Mat's user data) views the planes.
        if (!luminance.empty() && !luminance.u)
            luminance = luminance.clone();
    }
    if (luminance.empty() && lumaFromPicture) {
        convertImage();
        if (!picture.isNull())
            luminance = imageToMatrix(picture, false);
    }
    return luminance;
}
