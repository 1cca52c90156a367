#include "document/AutoFeedPrefs.h"

#include "base/ProjectLoadWarnings.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

namespace {

// Reads "<P><AutoFeedPrefs>body</AutoFeedPrefs><After/></P>"; the result and
// whether the element after the block is reached.
std::pair<bool, bool> read(AutoFeedPrefs& prefs, const QString& body)
{
    QXmlStreamReader reader("<P><AutoFeedPrefs>" + body + "</AutoFeedPrefs><After/></P>");
    reader.readNextStartElement();
    reader.readNextStartElement();
    const bool ok = readAutoFeedPrefs(prefs, reader);
    return {ok, reader.readNextStartElement() && reader.name() == u"After"};
}

} // namespace

TEST(AutoFeedPrefs, RoundTripAndEquality)
{
    AutoFeedPrefs prefs;
    EXPECT_TRUE(prefs == AutoFeedPrefs{});
    prefs.Feeder_Enable = true;
    prefs.Feeder_DistanceType = AutoFeedPrefs::YLength;
    prefs.Feeder_ManualDistance = 10.5f;
    prefs.Feeder_RepeatCount = 2;
    QString out;
    QXmlStreamWriter writer(&out);
    writer.writeStartElement("AutoFeedPrefs");
    writeAutoFeedPrefs(prefs, writer);
    writer.writeEndElement();
    EXPECT_EQ(out, "<AutoFeedPrefs><Feeder_Enable Value=\"1\"/><Feeder_FeedFirst Value=\"0\"/>"
                   "<Feeder_FeedPause Value=\"0\"/><Feeder_FeedDelay Value=\"0\"/>"
                   "<Feeder_DistanceType Value=\"Y_LENGTH\"/><Feeder_ManualDistance Value=\"10.5\"/>"
                   "<Feeder_DistanceAdjust Value=\"0\"/><Feeder_RepeatCount Value=\"2\"/></AutoFeedPrefs>");
    AutoFeedPrefs back;
    EXPECT_EQ(read(back, out.mid(15, out.size() - 31)), std::make_pair(true, true));
    EXPECT_TRUE(back == prefs);

    AutoFeedPrefs repeat;
    repeat.Feeder_RepeatCount = 3;
    EXPECT_FALSE(repeat == AutoFeedPrefs{});
}

TEST(AutoFeedPrefs, DistanceTypeNames)
{
    AutoFeedPrefs prefs;
    EXPECT_EQ(read(prefs, "<Extra Value=\"1\"/><Feeder_RepeatCount Value=\"4\"/>"
                          "<Feeder_DistanceType Value=\"xxMANUALyy\"/><Feeder_FeedFirst Value=\"1\"/>"),
              std::make_pair(true, true));
    EXPECT_EQ(prefs.Feeder_DistanceType, AutoFeedPrefs::Manual);
    EXPECT_EQ(prefs.Feeder_RepeatCount, 4);
    EXPECT_TRUE(prefs.Feeder_FeedFirst);

    AutoFeedPrefs other;
    EXPECT_EQ(read(other, "<Feeder_DistanceType Value=\"job_height\"/><Feeder_Enable Value=\"1\"/>"),
              std::make_pair(false, true));
    EXPECT_EQ(other.Feeder_DistanceType, AutoFeedPrefs::Manual);
    EXPECT_FALSE(other.Feeder_Enable); // not read after an unknown type
    ProjectLoadWarnings::clear();
}
