#pragma once

class ImageDocument;
class ProjectDocument;

// What a project or shapes-block read does with the image cache: the reading
// document is the current image document (its bitmaps enter its cache), the
// cache is switched on so that bitmaps of one file can share an image, and
// the hashes stored in the file start empty. finish() puts the switch back
// (emptying the cache when the user's switch is off) and the previous image
// document; the destructor does so when finish() was not called.
class ImageCacheReadScope
{
public:
    explicit ImageCacheReadScope(ProjectDocument& document);
    ~ImageCacheReadScope();
    ImageCacheReadScope(const ImageCacheReadScope&) = delete;
    ImageCacheReadScope& operator=(const ImageCacheReadScope&) = delete;

    void finish();

private:
    ProjectDocument& document;
    ImageDocument* previous;
    bool switchWasOn;
    bool finished = false;
};
