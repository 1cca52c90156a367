#include "io/SvgNestingCheck.h"

#include <QXmlStreamReader>

namespace {

// Whether the bytes alone show that no element lies deeper than maxDepth, so
// that the stream pass would find what they show. Without a zero byte the
// reader decodes them as UTF-8 (UTF-16 and UTF-32 spell '<' with one), unless
// an encoding is declared; in UTF-8 every element opens at a '<' byte, and
// without '&' no entity's text adds elements. Then there are no more elements,
// and no deeper nesting, than '<' bytes. Each test is one pass of the
// toolkit's own search.
bool fewerOpeningsThanTheDepth(const QByteArray& data, int maxDepth)
{
    return !data.contains('\0') && !data.contains('&') && !data.contains("encoding") && data.count('<') <= maxDepth;
}

} // namespace

bool svgNestingWithin(const QByteArray& data, int maxDepth)
{
    if (fewerOpeningsThanTheDepth(data, maxDepth))
        return true;
    QXmlStreamReader reader(data);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > maxDepth)
                return false;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return true;
}
