#include "io/PdfContentSeam.h"

#include "io/AITranslator.h"

namespace {

ContentSeamObserver& observer()
{
    static ContentSeamObserver current;
    return current;
}

void tell(ContentSeamInput input, const QByteArray& bytes, int nestingLevel)
{
    if (observer())
        observer()(input, bytes, nestingLevel);
}

} // namespace

void setContentSeamObserver(ContentSeamObserver newObserver)
{
    observer() = std::move(newObserver);
}

void AITranslator::interpretContent(const PDFObject_Dictionary* holder, const QByteArray& content, qint32 start)
{
    Q_UNUSED(holder)
    tell(ContentSeamInput::PageContent, content.mid(start), nestingLevel);
}

bool interpretPdfContent(AITranslator& translator, const QByteArray& line, ContentCursor& cursor,
                         const PDFObject_Dictionary* holder)
{
    Q_UNUSED(cursor)
    Q_UNUSED(holder)
    tell(ContentSeamInput::BodyLine, line, translator.nestingLevel);
    return true;
}
