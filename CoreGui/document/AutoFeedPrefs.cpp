#include "document/AutoFeedPrefs.h"

#include "base/XmlValueReader.h"
#include "base/XmlValueWriter.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const char* const typeNames[] = {"JOB_HEIGHT", "Y_LENGTH", "MANUAL"};

template <typename Visit>
void forEachField(AutoFeedPrefs& p, Visit visit)
{
    visit("Feeder_Enable", p.Feeder_Enable);
    visit("Feeder_FeedFirst", p.Feeder_FeedFirst);
    visit("Feeder_FeedPause", p.Feeder_FeedPause);
    visit("Feeder_FeedDelay", p.Feeder_FeedDelay);
    visit("Feeder_DistanceType", p.Feeder_DistanceType);
    visit("Feeder_ManualDistance", p.Feeder_ManualDistance);
    visit("Feeder_DistanceAdjust", p.Feeder_DistanceAdjust);
    visit("Feeder_RepeatCount", p.Feeder_RepeatCount);
}

} // namespace

bool readAutoFeedPrefs(AutoFeedPrefs& prefs, QXmlStreamReader& reader)
{
    while (reader.readNextStartElement()) {
        bool typeKnown = true;
        forEachField(prefs, [&](const char* name, auto& field) {
            if (reader.name() != QLatin1String(name))
                return;
            if constexpr (std::is_same_v<std::decay_t<decltype(field)>, int>) {
                if (reader.name() == u"Feeder_DistanceType") {
                    QString text;
                    readXmlValueString(reader, text);
                    field = AutoFeedPrefs::Manual;
                    typeKnown = false;
                    for (int t = 0; t < 3 && !typeKnown; ++t) {
                        if (text.contains(QLatin1String(typeNames[t]))) {
                            field = t;
                            typeKnown = true;
                        }
                    }
                    return;
                }
            }
            readXmlValue(reader, field);
        });
        finishXmlElement(reader);
        if (!typeKnown) {
            while (reader.readNextStartElement()) // the rest of the block stays unread
                reader.skipCurrentElement();
            return false;
        }
    }
    return true;
}

bool writeAutoFeedPrefs(const AutoFeedPrefs& prefs, QXmlStreamWriter& writer)
{
    AutoFeedPrefs copy = prefs;
    forEachField(copy, [&](const char* name, auto& field) {
        writer.writeStartElement(QLatin1String(name));
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, int>) {
            if (QLatin1String(name) == QLatin1String("Feeder_DistanceType")) {
                const int t = field >= 0 && field < 3 ? field : AutoFeedPrefs::Manual;
                writer.writeAttribute(QStringLiteral("Value"), QLatin1String(typeNames[t]));
                writer.writeEndElement();
                return;
            }
        }
        writer.writeAttribute(QStringLiteral("Value"), xmlValueText(field));
        writer.writeEndElement();
    });
    return true;
}
