#pragma once

#include "shapes/path/PathGeometry.h"

#include <QImage>
#include <QList>
#include <QRectF>

#include <memory>

class CutSetting;
class PathShape;
struct potrace_param_s;
struct potrace_path_s;

// Turns a bitmap into vector paths with potrace: the image is reduced to a
// one-bit mask of the pixels to trace (a brightness band, the adaptive
// sketch threshold, or the alpha channel), potrace traces the mask and every
// curve it finds (outer boundaries and holes alike) becomes a closed
// PathShape in the image's pixel coordinates (x right, y down the rows,
// pixel corners on whole numbers). The trace dialog, the multi-trace command
// and the batch export drive it; they set the fields below, call setImage
// and trace, and take the paths with takeResults. Runs on the caller's
// thread; traceGeometry touches nothing but the tracer, so a tracer of its
// own may run it on a worker thread.
class BitmapTracer
{
public:
    BitmapTracer();
    ~BitmapTracer();
    BitmapTracer(const BitmapTracer&) = delete;
    BitmapTracer& operator=(const BitmapTracer&) = delete;

    // Takes a copy of the image and prepares its grey or alpha version.
    void setImage(const QImage& image);
    // Deletes the previous results and traces; false (with a debug line) when
    // the image is empty, the mask cannot be made or potrace fails. A mask
    // with nothing to trace gives true and no paths.
    bool trace();
    // The same trace as geometry only (no shapes made), for a worker thread.
    bool traceGeometry(QList<PathGeometry>& curves);
    // Closed path shapes of traced curves, each on the layer given.
    static QList<PathShape*> makePaths(QList<PathGeometry> curves, CutSetting* layer);
    // The traced paths, now owned by the caller; results is left empty so
    // that the next trace or the destructor does not delete them.
    QList<PathShape*> takeResults();

    // The brightest (threshold) and darkest (cutoff) grey traced, 0 to 255.
    int threshold = 128;
    int cutoff = 0;
    // potrace's speckle size: paths enclosing at most this many pixels are dropped.
    int ignoreLessThan = 5;
    // potrace's corner threshold (alphamax).
    float smoothness = 1.0f;
    // potrace's curve optimisation tolerance; optimisation is off at 0.
    float optimize = 1.0f;
    // Trace dark strokes by the adaptive threshold (cutoff unused).
    bool sketch = false;
    // Trace the opaque area of an image with an alpha channel, whatever its colours.
    bool traceTransparency = false;
    CutSetting* cutSetting = nullptr; // given to every result; not owned
    QList<PathShape*> results;        // owned until taken
    // Only pixels inside crop (pixels, rounded to whole ones) are traced
    // when useCrop is set; coordinates stay those of the whole image.
    QRectF crop;
    bool useCrop = false;
    QImage processed;
    QImage sourceImage;
    bool processedForTransparency = false;

private:
    struct PotraceBitmap;

    void prepareImage();
    bool buildBitmap();
    void clearResults();
    // The geometry of every curve of potrace's list that has segments.
    static QList<PathGeometry> convertPaths(const potrace_path_s* paths);

    struct ParamsDeleter {
        void operator()(potrace_param_s* p) const;
    };
    std::unique_ptr<potrace_param_s, ParamsDeleter> params;
    std::unique_ptr<PotraceBitmap> bitmap;
};
