#include "io/ImportLimits.h"
#include "io/SvgElementCount.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

// A document whose text, read as the reader reads it, nests elements four
// deep, or as deep as its '<' bytes allow.
struct NestingCase {
    const char* what;
    QByteArray document;
    int maxDepth;
    bool within;
};

QByteArray utf16(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// '<' bytes fewer than the elements' depth, or none in the bytes that make them.
const QByteArray entity = "<!DOCTYPE s [<!ENTITY e \"&#60;g>&#60;g>&#60;g>&#60;g>x&#60;/g>&#60;/g>&#60;/g>&#60;/g>\">]><s>&e;</s>";
const QByteArray utf7 = "<?xml version=\"1.0\" encoding=\"UTF-7\"?><s>+ADw-g+AD4-+ADw-g+AD4-+ADw-g+AD4-x"
                        "+ADw-/g+AD4-+ADw-/g+AD4-+ADw-/g+AD4-</s>";

} // namespace

TEST(SvgElementCount, TheDepthOfWhatTheReaderReadsWhateverItsBytesLookLike)
{
    const NestingCase cases[] = {
        {"plain, within", "<s><g><g><g/></g></g></s>", 4, true},
        {"plain, one deeper", "<s><g><g><g/></g></g></s>", 3, false},
        {"a text as an import gives it", "<svg><text x=\"1 2\">ab<tspan>c</tspan></text></svg>", 16, true},
        {"elements made by an entity's text", entity, 4, false},
        {"the same entity, within", entity, 5, true},
        {"elements spelt in a declared encoding", utf7, 3, false},
        {"the same, within", utf7, 4, true},
        {"UTF-16 without a mark", utf16(QStringLiteral("<s><g><g><g/></g></g></s>")), 3, false},
    };
    for (const NestingCase& c : cases) {
        ImportLimits limits;
        limits.maxNestingDepth = c.maxDepth;
        EXPECT_EQ(!countSvgElements(c.document, limits).tooDeep, c.within) << c.what;
    }
}
