#include "io/PdfObjectTable.h"
#include "io/PdfParser.h"
#include "io/PdfStreamFilters.h"

#include "MessageCapture.h"
#include "base/DebugLogFlag.h"

#include <gtest/gtest.h>

namespace {

// A parser over one text, storing into its own table.
struct ParserOver {
    explicit ParserOver(const QByteArray& bytes, int maxDepth = 64) : text(bytes), parser(table, &table, decoding, maxDepth)
    {
        parser.reset(text.constData(), text.size());
    }
    QByteArray text;
    PdfObjectTable table;
    PdfDecodeContext decoding{1 << 20};
    PdfParser parser;
};

// The object as text, to compare whole structures at once.
QByteArray describe(const PDFObject* o)
{
    if (!o)
        return "null";
    switch (o->type) {
    case PDFObject::Bool:
        return static_cast<const PDFObject_Bool*>(o)->value ? "true" : "false";
    case PDFObject::Int:
        return "i" + QByteArray::number(static_cast<const PDFObject_Int*>(o)->value);
    case PDFObject::Real:
        return "r" + QByteArray::number(static_cast<const PDFObject_Real*>(o)->value);
    case PDFObject::String:
        return "(" + static_cast<const PDFObject_String*>(o)->value.toHex() + ")";
    case PDFObject::Name:
        return "/" + static_cast<const PDFObject_Name*>(o)->value;
    case PDFObject::Array: {
        QByteArrayList items;
        for (const auto& item : static_cast<const PDFObject_Array*>(o)->items)
            items.append(describe(item.get()));
        return "[" + items.join(' ') + "]";
    }
    case PDFObject::Dictionary: {
        QByteArrayList items;
        for (const auto& [key, value] : static_cast<const PDFObject_Dictionary*>(o)->entries)
            items.append(key + "=" + describe(value.get()));
        return "<<" + items.join(' ') + ">>";
    }
    case PDFObject::Stream:
        return "stream" + describe(static_cast<const PDFObject_Stream*>(o)->dict.get()) + ":"
               + static_cast<const PDFObject_Stream*>(o)->data;
    case PDFObject::Null:
        return "Null";
    case PDFObject::Reference:
        return "ref" + QByteArray::number(static_cast<const PDFObject_Reference*>(o)->number) + "."
               + QByteArray::number(static_cast<const PDFObject_Reference*>(o)->generation);
    }
    return "?";
}

} // namespace

// The object syntax, with the reader's own readings of odd input.
TEST(PdfParser, ReadsEachKindOfObject)
{
    const struct {
        const char* text;
        const char* object;
    } cases[] = {
        {"<< /A 1 /A 2 >>", "<<A=i2>>"},
        {"<4142> ", "(4142)"},
        {"<414> ", "(4140)"},
        {"<41 42> ", "(4142)"},
        {"<4 1> ", "(10)"},
        {"(a(b)c) ", "(6128622963)"},
        {"(\\101) ", "(41)"},
        {"(\\n) ", "(0a)"},
        {"(x\\\\y) ", "(7879)"},
        {"[1 2.5]", "[r1 r2.5]"},
        {"[1 2]", "[i1 i2]"},
        {"[5 0 R]", "[ref5.0]"},
        {"-12 ", "i-12"},
        {"[1-2]", "[i-12]"},
        {"+7 ", "i7"},
        {"12 0 R", "ref12.0"},
        {"/Name#20x ", "/Name#20x"},
        {"true ", "true"},
        {"fals ", "false"},
        {"null ", "Null"},
        {"endobj", "i0"},
        {"<< /K [1 (s) /N] /D << /E null >> >>", "<<D=<<E=Null>> K=[i1 (73) /N]>>"},
        // Wraps at 32 bits rather than overflowing.
        {"4294967297 ]", "i1"},
        // A number right at the end of the input is none.
        {"42", "null"},
        {"(open", "null"},
        {"[1 2", "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ParserOver p(c.text);
        const std::unique_ptr<PDFObject> object = p.parser.parseObject();
        EXPECT_EQ(describe(object.get()), QByteArray(c.object));
    }
}

TEST(PdfParser, IndirectObjectsAndTheirLines)
{
    ParserOver p("5 0 obj\nendobj\n6 0 obj 7 endobj 8 0 obj (x) endobj\n");
    QByteArray line;
    ASSERT_TRUE(p.parser.readObjectLine(line));
    EXPECT_EQ(line, "5 0 obj");
    ASSERT_TRUE(p.parser.readIndirectObject(5, 0));
    EXPECT_EQ(describe(p.table.find(5)), "i0");
    ASSERT_TRUE(p.parser.readObjectLine(line));
    EXPECT_EQ(line, "6 0 obj");
    ASSERT_TRUE(p.parser.readIndirectObject(6, 0));
    EXPECT_EQ(describe(p.table.find(6)), "i7");
    // What followed "endobj" on its line is read again.
    p.parser.readObjectLine(line);
    trimLine(line);
    EXPECT_EQ(line, "8 0 obj");

    ParserOver q("12 0 obj<< /A 1 >>");
    q.parser.readObjectLine(line);
    EXPECT_EQ(line, "12 0 obj");
    q.parser.readObjectLine(line);
    EXPECT_EQ(line, "<< /A 1 >>");
}

TEST(PdfParser, LinesAndTokens)
{
    ParserOver p("  first\r\n\r\nsecond  \n\n\nthird");
    QByteArray line;
    EXPECT_TRUE(p.parser.readLine(line));
    EXPECT_EQ(line, "first");
    EXPECT_TRUE(p.parser.readLine(line));
    EXPECT_EQ(line, "second");
    EXPECT_FALSE(p.parser.readLine(line));
    EXPECT_EQ(line, "third");

    QByteArray padded("\0 \t x y \t\r\n\0", 12);
    trimLine(padded);
    EXPECT_EQ(padded, "x y");

    QByteArrayList tokens;
    tokenizePdfLine("/F1 12 Tf (a \\) b) Tj <</MCID 0>> BDC [1 2]TJ<3>", tokens);
    EXPECT_EQ(tokens, (QByteArrayList{"/F1", "12", "Tf", "(a ) b)", "Tj", "<</MCID 0>>", "BDC", "[1", "2]TJ<3>"}));
}

TEST(PdfParser, StreamsAreMeasuredByLengthOrByTheirEndKeyword)
{
    // A reference to an object not read yet: the keyword measures, and of a
    // carriage return and line feed before it only the line feed is left out.
    ParserOver later("<< /Length 9 0 R >>\nstream\nabc\r\nendstream\n");
    std::unique_ptr<PDFObject> stream = later.parser.parseObject();
    EXPECT_EQ(describe(stream.get()), "stream<<Length=ref9.0>>:abc\r");

    // A length that ends at the keyword is taken as it stands.
    ParserOver exact("<< /Length 5 >>\nstream\nab\ncd\nendstream\n");
    EXPECT_EQ(describe(exact.parser.parseObject().get()), "stream<<Length=i5>>:ab\ncd");

    // A length that does not end at the keyword, and a negative one, are
    // measured by it rather than read before or beyond the data.
    for (const char* length : {"3", "-100", "2147483647"}) {
        SCOPED_TRACE(length);
        ParserOver p("<< /Length " + QByteArray(length) + " >>\nstream\nabcdef\nendstream\n");
        const std::unique_ptr<PDFObject> s = p.parser.parseObject();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(static_cast<PDFObject_Stream*>(s.get())->data, "abcdef");
    }

    // "endstream" as the input's very last bytes is refused.
    ParserOver atEnd("<< >>\nstream\nabc\nendstream");
    EXPECT_EQ(atEnd.parser.parseObject(), nullptr);
}

TEST(PdfParser, ObjectStreamsStoreTheirObjects)
{
    // "First" 10 and the header 1 0 2 5: object 1 at byte 10, object 2 at byte 15.
    PdfObjectTable table;
    PdfDecodeContext decoding(1 << 20);
    PdfParser parser(table, &table, decoding);
    PDFObject_Stream stream(std::make_unique<PDFObject_Dictionary>());
    stream.dict->set("First", std::make_unique<PDFObject_Int>(10));
    stream.data = "1 0 2 5   (one)/two ";
    EXPECT_TRUE(parser.readObjectStream(stream));
    EXPECT_EQ(describe(table.find(1)), "(6f6e65)");
    EXPECT_EQ(describe(table.find(2)), "/two");

    PdfObjectTable odd;
    PdfParser oddParser(odd, &odd, decoding);
    stream.data = "1 0 2     (one)/two ";
    stream.dict->set("First", std::make_unique<PDFObject_Int>(6));
    EXPECT_FALSE(oddParser.readObjectStream(stream));
    EXPECT_TRUE(odd.isEmpty());

    // Many offsets into one large object read it a few times, not once each.
    PdfObjectTable repeated;
    PdfParser repeatedParser(repeated, &repeated, decoding);
    QByteArray header;
    for (int i = 0; i < 20000; ++i)
        header += QByteArray::number(i + 1) + " 0 ";
    stream.dict->set("First", std::make_unique<PDFObject_Int>(int(header.size())));
    stream.data = header + "[" + QByteArray("1 ").repeated(100000) + "]";
    EXPECT_FALSE(repeatedParser.readObjectStream(stream));
    EXPECT_LE(repeated.size(), 10);

    // Offsets past the data, or before it, point nowhere.
    for (const char* header : {"1 999999", "1 -20"}) {
        SCOPED_TRACE(header);
        PdfObjectTable none;
        PdfParser p(none, &none, decoding);
        stream.data = QByteArray(header).leftJustified(10, ' ') + "(x) ";
        stream.dict->set("First", std::make_unique<PDFObject_Int>(10));
        EXPECT_FALSE(p.readObjectStream(stream));
        EXPECT_TRUE(none.isEmpty());
    }
}

TEST(PdfParser, PageTreesAndLookups)
{
    // Root Kids: object 3 (a node of two pages), then object 4 (a page).
    ParserOver p("<< /Type /Pages /Kids [3 0 R 4 0 R] >>");
    std::unique_ptr<PDFObject> root = p.parser.parseObject();
    auto parse = [&](const QByteArray& text) {
        ParserOver one(text);
        return one.parser.parseObject();
    };
    p.table.store(3, parse("<< /Type /Pages /Kids [5 0 R 6 0 R] >>"));
    p.table.store(4, parse("<< /Type /Page /N 4 >>"));
    p.table.store(5, parse("<< /Type /Page /N 5 >>"));
    p.table.store(6, parse("<< /Type /Page /N 6 >>"));
    const auto* rootDict = static_cast<PDFObject_Dictionary*>(root.get());
    for (const auto& [index, number] : {std::pair{0, 5}, {1, 6}, {2, 4}}) {
        PDFObject_Dictionary* page = nullptr;
        p.table.findPage(rootDict, index, page);
        ASSERT_NE(page, nullptr) << index;
        EXPECT_EQ(describe(page->value("N")), "i" + QByteArray::number(number));
    }
    PDFObject_Dictionary* none = nullptr;
    EXPECT_EQ(p.table.findPage(rootDict, 7, none), 3);
    EXPECT_EQ(none, nullptr);

    // A missing reference gives nothing, with one debug line when the log is on.
    ParserOver d("<< /Missing 99 0 R /Here 4 0 R >>");
    std::unique_ptr<PDFObject> dict = d.parser.parseObject();
    d.table.store(4, parse("7 ]"));
    setDebugLogFlag(true);
    MessageCapture capture;
    const auto* asDict = static_cast<PDFObject_Dictionary*>(dict.get());
    EXPECT_EQ(d.table.getDictEntry(asDict, "Missing", PDFObject::Int), nullptr);
    setDebugLogFlag(false);
    EXPECT_EQ(capture.messages().filter("PDF dict can't find reference 99 looking for Missing").size(), 1)
        << capture.messages().join('\n').toStdString();
    EXPECT_EQ(describe(d.table.getDictEntry(asDict, "Here", PDFObject::Int)), "i7");
    EXPECT_EQ(d.table.getDictEntry(asDict, "Here", PDFObject::Name), nullptr);
}

// Nesting beyond the limit fails the object instead of the stack, and a
// page tree whose Kids lead back to an ancestor ends.
TEST(PdfParser, DeepNestingAndPageLoopsEnd)
{
    ParserOver deep(QByteArray(100000, '[') + QByteArray(100000, ']'), 64);
    EXPECT_EQ(deep.parser.parseObject(), nullptr);
    ParserOver dicts(QByteArray("<< /A ").repeated(5000), 64);
    EXPECT_EQ(dicts.parser.parseObject(), nullptr);
    ParserOver shallow(QByteArray(60, '[') + QByteArray(60, ']'), 64);
    EXPECT_NE(shallow.parser.parseObject(), nullptr);

    PdfObjectTable table;
    PdfDecodeContext decoding(0);
    auto parse = [&](const QByteArray& text) {
        ParserOver one(text);
        return one.parser.parseObject();
    };
    table.store(2, parse("<< /Type /Pages /Kids [3 0 R 2 0 R] >>"));
    table.store(3, parse("<< /Type /Pages /Kids [2 0 R 4 0 R] >>"));
    table.store(4, parse("<< /Type /Page >>"));
    PDFObject_Dictionary* page = nullptr;
    EXPECT_EQ(table.findPage(static_cast<PDFObject_Dictionary*>(table.find(2)), 5, page), 1);
    EXPECT_EQ(page, nullptr);
}
