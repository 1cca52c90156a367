#pragma once

#include "cutsettings/CutSetting.h"
#include "cutsettings/SubLayerFields.h"

#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

// Helpers shared by the tests of the cut settings' XML and JSON forms.

// The setting as the caller writes it: its content inside one element.
inline QString settingXml(const CutSetting& setting, const QString& element = QStringLiteral("CutSetting"))
{
    QString out;
    QXmlStreamWriter writer(&out);
    writer.writeStartElement(element);
    setting.WriteXml(writer);
    writer.writeEndElement();
    return out;
}

// The names of the children of the document's root element, in order.
inline QStringList childNames(const QString& xml)
{
    QXmlStreamReader reader(xml);
    reader.readNextStartElement();
    QStringList names;
    while (reader.readNextStartElement()) {
        names.append(reader.name().toString());
        reader.skipCurrentElement();
    }
    return names;
}

// The "Value" of the root's child of that name; a null string when absent.
inline QString childValue(const QString& xml, const QString& name)
{
    QXmlStreamReader reader(xml);
    reader.readNextStartElement();
    while (reader.readNextStartElement()) {
        if (reader.name() == name)
            return reader.attributes().value(QStringLiteral("Value")).toString();
        reader.skipCurrentElement();
    }
    return QString();
}

// Runs a tool of the system on a file holding the data; returns its exit code
// and standard output. -1 when the tool is missing.
struct ToolRun {
    int exitCode = -1;
    QString output;
};

inline ToolRun runToolOnFile(const QString& tool, QStringList arguments, const QByteArray& data)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return {};
    QTemporaryFile file;
    if (!file.open() || file.write(data) != data.size() || !file.flush())
        return {};
    arguments.append(file.fileName());
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()).trimmed()};
}

// Moves every stored field of a set off its default (named values to another
// name). With shortDecimals the floats stay exact in 6 significant digits, as
// the XML form writes them; otherwise they need every bit.
inline void changeEveryField(SubLayer& set, bool shortDecimals)
{
    for (const SubLayerField& field : subLayerFields()) {
        std::visit(
            [&](auto member) {
                auto& value = set.*member;
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, bool>)
                    value = !value;
                else if constexpr (std::is_same_v<T, QString>)
                    value = QStringLiteral("pass <1> & \"2\"");
                else if constexpr (std::is_same_v<T, int>)
                    value = value + 3;
                else if constexpr (std::is_enum_v<T>)
                    value = T{}; // the first name; the defaults are others
                else
                    value = shortDecimals ? value + 1.5f : value / 3.0f + 0.1f;
            },
            field.member);
    }
}
