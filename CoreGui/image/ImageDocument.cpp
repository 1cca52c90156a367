#include "image/ImageDocument.h"

namespace {
ImageDocument* g_current = nullptr;
}

ImageDocument* currentImageDocument()
{
    return g_current;
}

void setCurrentImageDocument(ImageDocument* document)
{
    g_current = document;
}
