#include "FuzzTarget.h"
#include "FuzzSamples.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/CutSettingXml.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

// A cut-setting element, read into a setting of its own and into the layer
// tables as a project read does, then written again.
namespace {

void feed(const QByteArray& input)
{
    CutSetting setting;
    {
        QXmlStreamReader xml(input);
        if (!xml.readNextStartElement())
            return;
        readCutSettingXml(xml, &setting);
    }
    {
        QXmlStreamReader xml(input);
        xml.readNextStartElement();
        readCutSettingXml(xml);
    }
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&out);
    writer.writeStartElement(QStringLiteral("CutSetting"));
    setting.WriteXml(writer);
    writer.writeEndElement();
}

QList<QByteArray> seeds()
{
    return fuzzsamples::cutSettingsXml();
}

} // namespace

CORVANE_FUZZ_TARGET(CutSettingXml, feed, seeds)
