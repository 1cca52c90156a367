#pragma once

#include <QString>

class ImageCache;

// What image shapes need of a project document: its image cache and the path
// of its file (to find an image beside it). The document implements it and
// installs itself as current while it is the open document.
class ImageDocument
{
public:
    virtual ~ImageDocument() = default;
    virtual ImageCache& documentImageCache() = 0;
    virtual QString filePath() const = 0;
};

// The current document, or none. GUI thread only.
ImageDocument* currentImageDocument();
// hook-default: none while no project is open
void setCurrentImageDocument(ImageDocument* document);
