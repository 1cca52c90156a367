#include "SriStreamBytes.h"

#include "param/stream/PymWString.h"
#include "param/stream/SriFile.h"
#include "param/stream/SriProxy.h"
#include "param/stream/WcharAdapter.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using kitfuzz::SriSample;
using kitfuzz::SriStreamBytes;
using param::SriFile;

namespace {

// The bytes in a heap block of exactly their size, so that a read past the end is one ASan sees.
struct ExactBytes {
    explicit ExactBytes(const std::string& bytes) : size(bytes.size()), data(new char[bytes.size() + (bytes.empty() ? 1 : 0)])
    {
        std::memcpy(data.get(), bytes.data(), bytes.size());
    }
    size_t size;
    std::unique_ptr<char[]> data;
};

void expectSampleRead(const SriSample& sample)
{
    EXPECT_EQ(sample.id, 42);
    EXPECT_EQ(sample.scale, 2.5);
    EXPECT_TRUE(sample.on);
    EXPECT_EQ(std::u16string(sample.label, 4), u"abcd");
    EXPECT_EQ(std::wstring(sample.title.c_str()), L"Pen one");
    EXPECT_EQ(sample.inner.count, 7);
    EXPECT_EQ(std::wstring(sample.inner.tag.c_str()), L"in");
    ASSERT_NE(sample.owned, nullptr);
    EXPECT_EQ(sample.owned->count, 9);
}

} // namespace

TEST(ParamSriStream, VersionBytesChooseTheMarkers)
{
    struct Case {
        int8_t version;
        bool wideMarkers;
    };
    for (const Case c : {Case{1, false}, Case{2, true}, Case{0x7F, true}, Case{static_cast<int8_t>(0x80), false}}) {
        SCOPED_TRACE(static_cast<int>(c.version));
        SriStreamBytes stream(c.version);
        kitfuzz::sampleObject(stream);
        SriFile file;
        ASSERT_TRUE(file.readFromStream(stream.bytes().data(), stream.bytes().size()));
        EXPECT_EQ(file.GetPos(), 0u);
        SriSample sample;
        sample.Read(&file);
        EXPECT_TRUE(file.IsOk()) << file.GetError();
        expectSampleRead(sample);
        EXPECT_EQ(file.GetPos() + SriFile::kHeaderSize, file.Size());

        // The other version's markers do not read.
        SriStreamBytes other(c.wideMarkers ? 1 : 2);
        kitfuzz::sampleObject(other);
        std::string mixed = stream.bytes().substr(0, 256) + other.bytes().substr(256);
        SriFile wrong;
        ASSERT_TRUE(wrong.readFromStream(mixed.data(), mixed.size()));
        SriSample unread;
        unread.Read(&wrong);
        EXPECT_FALSE(wrong.IsOk());
    }
}

TEST(ParamSriStream, AWrongMagicFailsTheHeaderAndTheFirstRead)
{
    SriStreamBytes stream(2, 0xD097ADF3);
    kitfuzz::sampleObject(stream);
    SriFile file;
    EXPECT_FALSE(file.readFromStream(stream.bytes().data(), stream.bytes().size()));
    EXPECT_EQ(file.state(), SriFile::FormatError);
    EXPECT_EQ(file.GetPos(), UINT64_MAX);
    SriSample sample;
    sample.Read(&file);
    EXPECT_EQ(file.GetError(), "ReadStart err::");
    EXPECT_EQ(sample.id, 0);
    // The state is sticky: the same reader refuses a good stream too.
    SriStreamBytes good;
    kitfuzz::sampleObject(good);
    EXPECT_FALSE(file.readFromStream(good.bytes().data(), good.bytes().size()));
}

TEST(ParamSriStream, PropertiesReadInAnyOrderAndUnknownOnesAreSkipped)
{
    SriStreamBytes stream;
    stream.start().counted("title").wide(u"T").split();
    stream.counted("unknown").start().counted("a").value<int32_t>(1).split().counted("b").start().counted("c")
        .value<int32_t>(2).end().end().split();
    stream.counted("id").value<int32_t>(11).split();
    stream.counted("note").raw("xyz").split();
    stream.counted("scale").value(0.25).end();
    SriFile file;
    ASSERT_TRUE(file.readFromStream(stream.bytes().data(), stream.bytes().size()));
    SriSample sample;
    sample.Read(&file);
    EXPECT_TRUE(file.IsOk()) << file.GetError();
    EXPECT_EQ(sample.id, 11);
    EXPECT_EQ(sample.scale, 0.25);
    EXPECT_EQ(std::wstring(sample.title.c_str()), L"T");
}

TEST(ParamSriStream, FailuresLeaveTheirTextFromTheInnermostOutwards)
{
    struct Case {
        std::string body;
        int state;
        std::string error;
    };
    SriStreamBytes badSplit;
    badSplit.start().counted("id").value<int32_t>(1).raw("????");
    SriStreamBytes innerBad;
    innerBad.start().counted("inner").start().counted("count").value<int32_t>(3).raw("!!!!");
    SriStreamBytes negative;
    negative.start().value<int32_t>(-4);
    SriStreamBytes tooLong;
    tooLong.start().value<int32_t>(1000).raw("id");
    SriStreamBytes noEnd;
    noEnd.start().counted("mystery").raw("abcdef");
    const Case table[] = {
        {badSplit.bytes(), SriFile::SeparatorExpected, "ReadSplit error::"},
        {innerBad.bytes(), SriFile::SeparatorExpected, "ReadSplit error::Value: inner::"},
        {negative.bytes(), SriFile::FormatError, "strIndex: ::"},
        {tooLong.bytes(), SriFile::FormatError, "strIndex: ::"},
        {noEnd.bytes(), SriFile::EndNotFound, "MoveToDataEnd: mystery::"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.error);
        SriFile file;
        ASSERT_TRUE(file.readFromStream(c.body.data(), c.body.size()));
        SriSample sample;
        sample.Read(&file);
        EXPECT_EQ(file.state(), c.state);
        EXPECT_EQ(file.GetError(), c.error);
    }
}

// Every prefix of a valid stream of several objects ends in an error state without a read past
// its end.
TEST(ParamSriStream, EveryCutOfAStreamEndsInAnErrorInsideItsBytes)
{
    SriStreamBytes stream;
    kitfuzz::sampleObject(stream);
    kitfuzz::sampleObject(stream);
    const std::string& whole = stream.bytes();
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        const ExactBytes bytes(whole.substr(0, cut));
        SriFile file;
        file.readFromStream(bytes.data.get(), bytes.size);
        SriSample first, second;
        first.Read(&file);
        second.Read(&file);
        ASSERT_FALSE(file.IsOk());
        EXPECT_FALSE(file.GetError().empty());
        EXPECT_TRUE(file.state() == SriFile::EndNotFound || file.state() == SriFile::FormatError) << file.state();
    }
    const ExactBytes bytes(whole);
    SriFile file;
    ASSERT_TRUE(file.readFromStream(bytes.data.get(), bytes.size));
    SriSample first, second;
    first.Read(&file);
    second.Read(&file);
    EXPECT_TRUE(file.IsOk()) << file.GetError();
    expectSampleRead(second);
}

TEST(ParamSriStream, PositionsAndRawReadsStayInsideTheData)
{
    SriStreamBytes stream;
    stream.value<int32_t>(77).raw("abc");
    const ExactBytes bytes(stream.bytes());
    SriFile file;
    ASSERT_TRUE(file.readFromStream(bytes.data.get(), bytes.size));
    file.SetPos(10, true);
    EXPECT_EQ(file.GetPos(), 10u);
    file.SetPos(0, true);
    int value = 0;
    file.ReadInt(value);
    EXPECT_EQ(value, 77);
    char tail[8] = {};
    file.ReadSize(tail, 4);
    EXPECT_EQ(file.state(), SriFile::EndNotFound);
    EXPECT_EQ(tail[0], 0);
    EXPECT_EQ(std::string(file.ReadSizeEx()), "");

    SriFile skipping;
    ASSERT_TRUE(skipping.readFromStream(bytes.data.get(), bytes.size));
    skipping.RCurSeek(-300);
    skipping.MoveToDataEnd();
    EXPECT_EQ(skipping.state(), SriFile::EndNotFound);

    SriFile copy(file);
    EXPECT_EQ(copy.state(), SriFile::EndNotFound);
}

TEST(ParamSriBase, NamesRegisterOnceAndCopiesStartEmpty)
{
    SriSample sample;
    SriStreamBytes stream;
    kitfuzz::sampleObject(stream);
    SriFile file;
    ASSERT_TRUE(file.readFromStream(stream.bytes().data(), stream.bytes().size()));
    sample.Read(&file);
    EXPECT_FALSE(sample.IsPropMapEmpty());
    int other = 0;
    EXPECT_THROW(
        try { sample.AddProp("id", &other); } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "name already exists");
            throw;
        },
        std::logic_error);
    // The first registration stands: a second read still fills the sample's own field.
    SriFile again;
    ASSERT_TRUE(again.readFromStream(stream.bytes().data(), stream.bytes().size()));
    sample.id = 0;
    sample.Read(&again);
    EXPECT_EQ(sample.id, 42);
    EXPECT_EQ(other, 0);
    SriSample copy(sample);
    EXPECT_TRUE(copy.IsPropMapEmpty());
    copy = sample;
    EXPECT_TRUE(copy.IsPropMapEmpty());
    sample.SetEmpty();
    EXPECT_TRUE(sample.IsPropMapEmpty());
}

TEST(ParamSriProxy, AnOwningProxysCopyClonesItsTarget)
{
    auto* target = new param::PymWString(L"abc");
    param::SriProxy owning(target, true);
    param::SriProxy copy(owning);
    param::SriProxy assigned(nullptr, false);
    assigned = owning;
    for (const param::SriProxy* each : {&copy, &assigned}) {
        ASSERT_NE(each->target(), nullptr);
        EXPECT_NE(each->target(), target);
        EXPECT_TRUE(*static_cast<const param::PymWString*>(each->target()) == *target);
    }
    const param::SriProxy& same = assigned;
    assigned = same;
    EXPECT_TRUE(*static_cast<const param::PymWString*>(assigned.target()) == *target);
    param::PymWString shared(L"x");
    param::SriProxy borrowing(&shared, false);
    const param::SriProxy borrowed(borrowing);
    EXPECT_EQ(borrowed.target(), &shared);
}

TEST(ParamPymWString, ComparesByUnitsAndAppends)
{
    param::PymWString a(L"ab"), b(L"abc"), c(L'b');
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(b < c);
    EXPECT_FALSE(a == b);
    a += param::PymWString(L"c");
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.size(), 3u);
    a.clear();
    EXPECT_TRUE(a.empty());
    EXPECT_TRUE(param::PymWString(L"\xFFFF") > param::PymWString(L"\x0100"));
}

TEST(ParamWcharAdapter, ConvertsUnitsAndRefusesShortBuffers)
{
    param::WcharAdapter adapter;
    const wchar_t two[] = {L'A', 0x20AC};
    char small[3] = {'x', 'y', 'z'};
    EXPECT_EQ(adapter.Linux2Win(two, 2, small, sizeof small), param::WcharAdapter::kFailed);
    EXPECT_EQ(std::string(small, 3), "xyz");
    char narrow[6];
    EXPECT_EQ(adapter.Linux2Win(two, 2, narrow, sizeof narrow), 4u);
    EXPECT_EQ(std::string(narrow, 6), std::string("A\0\xAC\x20\0\0", 6));
    wchar_t wide[3] = {9, 9, 9};
    EXPECT_EQ(adapter.Win2Linux(narrow, 2, wide, sizeof wide), 8u);
    EXPECT_EQ(wide[0], L'A');
    EXPECT_EQ(wide[1], 0x20AC);
    EXPECT_EQ(wide[2], 0);
    EXPECT_EQ(adapter.Win2Linux(narrow, 2, wide, 7), param::WcharAdapter::kFailed);
    EXPECT_EQ(adapter.Linux2Win(nullptr, 2), nullptr);

    // The work buffer grows for long texts, and a copy has its own.
    const std::wstring longText(1000, L'q');
    const char* units = adapter.Linux2Win(longText.c_str(), longText.size());
    ASSERT_NE(units, nullptr);
    param::WcharAdapter copy(adapter);
    const wchar_t* back = copy.Win2Linux(units, longText.size());
    EXPECT_EQ(std::wstring(back, longText.size()), longText);
}
