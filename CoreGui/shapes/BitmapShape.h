#pragma once

#include "image/ImageCache.h"
#include "shapes/Shape.h"

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <memory>

class ImageDocument;

// A raster image placed on the workspace: a photograph or logo engraved in
// image mode, a bitmap made from shapes, the camera overlay. The image covers
// (-halfWidth, -halfHeight)..(halfWidth, halfHeight) in local millimetres,
// pixel row 0 at halfHeight (the top, document y up), column 0 at -halfWidth,
// as the canvas and the engraving renderer draw it; its size follows from
// the pixels and the resolution, and the transform places it.
//
// The source image is never changed by the user's adjustments: the shape
// derives the adjusted image (tone curve, then an unsharp mask), the processed
// image (the adjusted one masked by the crop outline) and three previews, each
// rebuilt when its stale flag says so. The source is held by value; unless it
// is private it is entered in the current document's image cache, so equal
// images of a document share their pixels, and it goes back to that same
// cache when the shape lets it go.
class BitmapShape : public Shape
{
public:
    // Property rows of the image after the three base rows.
    enum Row { GammaRow = 3, ContrastRow, BrightnessRow, EnhanceRadiusRow, EnhanceAmountRow, EnhanceDenoiseRow };

    BitmapShape();
    ~BitmapShape() override;

    ShapeKind GetType() const override { return ShapeKind::Bitmap; }
    PathShape* GetPath() override;
    bool IsClosed() override { return true; }
    Shape* Clone(CloneObserver* observer = nullptr) const override;
    void Update() override;
    void AddOutputBounds(const XForm& extra, Rect2& acc, bool& started, bool ignoreOutputFlag,
                         bool ignoreFrameFlag) override;
    bool HitTest(const Point2& pt, float tolerance, Shape** hit, bool includeHidden) override;
    void FindSnap(const Point2& pt, float radius, QList<SnapPoint>& snaps, int options) override;
    bool IsVector() const override { return false; }
    bool IsFillable() override { return false; }
    void NotifyDependents() override;
    // The crop outline is the image's attached shape.
    Shape* AttachedShape() const override { return cropShape; }
    void SetAttachedShape(Shape* shape) override;

    // The base rows, then the adjustments (3 to 8); other rows are refused.
    int PropertyCount() const override { return 9; }
    bool PropertyInfo(int row, ShapePropertyInfo& info) const override;
    bool GetPropertyFloat(int row, float& value) const override;
    bool GetPropertyInt(int row, int& value) const override;
    bool SetPropertyFloat(int row, float value) override;
    bool SetPropertyInt(int row, int value) override;

    // Setting the image.
    // With force, privateImage = isPrivate; otherwise the image is shared only
    // when sharing is on and isPrivate is false.
    void SetPrivateImage(bool isPrivate, bool force);
    // Installs a decoded image (grey unless keepColour; mirrored for the
    // device when asked). False for an image without pixels.
    bool SetImage(const QImage& image, bool mirrorForDevice, bool keepColour);
    // Keeps the image's encoded bytes (a file's, or the PNG a save made), so
    // that every save writes the same bytes; empty bytes are no encoding.
    void setEncodedImage(const QByteArray& bytes);
    // Decodes file bytes (EXIF resolution applied) and installs them; keeps
    // the bytes as fileData when not mirrored.
    bool LoadImageData(const QByteArray& data, bool mirrorForDevice);
    // Reads a regular file, looking beside the document's file when the path
    // is gone; a missing file shows "Image not found".
    bool LoadFile(const QString& path, ImageDocument* document = nullptr);
    // Takes the image the current document's cache holds under the hash.
    bool LoadFromCache(const QString& hash);
    // Enters a private image in the current document's cache.
    void ShareSourceImage();
    // Replaces the image keeping the shape's place; scale or a fit into the
    // old bounds sets the transform's scale.
    bool ReplaceImage(const QImage& image, const Point2& scale, bool fitToOldSize, bool mirrorForDevice,
                      bool applyFitScale, bool restoreScale);
    // Replaces (fitToOldSize) or refreshes the image from a file as an undo
    // step "Replace Image" or "Refresh Image" on the history; false (nothing
    // pushed, the shape unchanged) when the file cannot be read or decoded.
    // Defined with the undo command it records (UndoReplaceBitmap.cpp).
    bool ReplaceImageFromFile(const QString& path, bool fitToOldSize, bool applyFitScale);
    // Size from the source (kept when an image is replaced), placed at the
    // centre of the workspace.
    void FitToImage();
    void ClearCrop();
    bool IsSixteenBit();

    // Derived images (see render/BitmapShapeImaging.cpp).
    QImage ProcessedImage();
    // The processed image once one was made, else the source: what the
    // shape shows without rebuilding anything.
    QImage displayImage() const { return processedImage.isNull() ? sourceImage : processedImage; }
    void RebuildPreview();
    void RebuildFullPreview();
    void RefreshMaskedPreview();
    const QPixmap& PreviewForScale(float scale);
    const QPixmap& Preview();
    void ApplyToneCurve();
    void ApplyEnhancement();
    // Black where a pixel lies within both its row's and its column's extent
    // of content (first byte below threshold, inverted first when asked).
    QImage InkExtentMask(int threshold, bool invert);

    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    QString fileName;
    Shape* cropShape = nullptr; // not owned
    float contrast = 0.0f;      // -1..1
    float brightness = 0.0f;    // -1..1
    float gamma = 1.0f;
    float enhanceAmount = 0.0f; // 0..15
    qint32 enhanceRadius = 0;   // pixels, 0 off
    qint32 enhanceDenoise = 0;  // grey levels
    bool previewsStale = true;
    QImage sourceImage;
    QString sourceHash;          // empty for a private image
    ImageCacheLink sourceCache;  // the cache sourceHash is held in
    QImage blurredImage;
    QImage adjustedImage;
    QImage processedImage;
    QPixmap previewFull;
    QPixmap previewQuarter;
    QPixmap previewEighth;
    bool adjustStale = true;
    bool maskStale = false;
    bool blurStale = true;
    float lastBrightness = 0.0f;
    float lastContrast = 0.0f;
    float lastGamma = 1.0f;
    float lastAmount = 0.0f;
    qint32 lastRadius = 0;
    qint32 lastDenoise = 0;
    bool privateImage = false;
    QByteArray fileData;
    bool hasFileData = false;

private:
    void RebuildOutlinePath();
    // The grey (or colour) form of a new image, mirrored when asked.
    static QImage prepareSource(const QImage& image, bool mirrorForDevice, bool keepColour);
    // Gives the source back to the cache it came from.
    void releaseSource();
    // Shares or keeps the new source; with compensateResolution an equal
    // cached image at another resolution scales the transform so that the
    // new image's physical size is kept.
    void installSource(const QImage& image, bool compensateResolution);

    std::unique_ptr<PathShape> outlinePath;
};

// Bits per colour channel of an image by its format; -1 for other formats.
int imageChannelDepth(const QImage& image);
// Whether a file of this size may be loaded as an image.
constexpr qint64 maxImageFileBytes = qint64(512) * 1024 * 1024;
// Decodes the bytes of an imported bitmap file (only the bitmap formats the
// program imports, within the image allocation limit and side cap) at the
// resolution its metadata states, 72 dots per inch without one; null when
// the bytes are none of those or too large.
QImage decodeImportedImage(const QByteArray& data);
