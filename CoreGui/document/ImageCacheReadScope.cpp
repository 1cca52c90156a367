#include "document/ImageCacheReadScope.h"

#include "image/ImageCache.h"
#include "document/ProjectDocument.h"

ImageCacheReadScope::ImageCacheReadScope(ProjectDocument& doc)
    : document(doc)
    , previous(currentImageDocument())
    , switchWasOn(imageSharingEnabled())
{
    setCurrentImageDocument(&document);
    document.loadingWithImageCache = !switchWasOn;
    setImageSharingEnabled(true);
    document.imageCache.clearLoadedHashes();
}

ImageCacheReadScope::~ImageCacheReadScope()
{
    finish();
}

void ImageCacheReadScope::finish()
{
    if (finished)
        return;
    finished = true;
    setImageSharingEnabled(switchWasOn);
    document.loadingWithImageCache = false;
    if (!switchWasOn)
        document.imageCache.Clear();
    setCurrentImageDocument(previous);
}
