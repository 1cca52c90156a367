#include "shapes/BarCodeTypeInfo.h"

#include <QCoreApplication>

namespace {
QString tr(const char* text, const char* note = nullptr)
{
    return QCoreApplication::translate("BarCodeTypeInfo", text, note);
}

BarCodeOption rangeOption(const QString& label, int first, int last, const QStringList& names, int def)
{
    BarCodeOption o;
    o.enabled = true;
    o.kind = BarCodeOption::Range;
    o.label = label;
    for (int v = first; v <= last; ++v)
        o.values.append(v);
    o.valueNames = names;
    o.defaultValue = def;
    return o;
}

BarCodeOption onOffOption(const QString& label, int off, int on, int def)
{
    BarCodeOption o;
    o.enabled = true;
    o.kind = BarCodeOption::OnOff;
    o.label = label;
    o.values = {off, on};
    o.defaultValue = def;
    return o;
}

struct Builder {
    QMap<qint32, BarCodeTypeInfo> table;

    BarCodeTypeInfo& add(int type, const QString& name, int maxLength, bool singleLine, bool gs1, bool text)
    {
        BarCodeTypeInfo& e = table[type];
        e.type = type;
        e.name = name;
        e.maxLength = maxLength;
        e.singleLine = singleLine;
        e.allowsGs1 = gs1;
        e.showsText = text;
        return e;
    }
    void marker(int type, const QString& name, int dictionary)
    {
        add(type, name, 16, true, false, false).markerDictionary = dictionary;
    }
};

QMap<qint32, BarCodeTypeInfo> buildTable()
{
    const char* code = "Code as in barcode";
    const char* keep = "Do not translate";
    const QStringList fourLevels{tr("Low"), tr("Medium"), tr("High"), tr("Very High")};
    const QStringList threeLevels{tr("Low"), tr("Medium"), tr("High")};
    const QString level = tr("Error Correction Level");
    const QString spacing = tr("Extra Data Spacing");
    // "Auto" is shown as it stands in every language.
    const BarCodeOption pdfLevel = rangeOption(level, 0, 8, {QStringLiteral("Auto")}, 0);

    Builder b;
    b.add(2, tr("2 of 5"), 80, true, false, true);
    b.add(4, tr("2 of 5 IATA"), 45, true, false, true);
    b.add(7, tr("2 of 5 Industrial"), 45, true, false, true);
    b.add(86, tr("Plessey"), 65, true, false, true);
    b.add(9, tr("Code 39", code), 85, true, false, true);
    b.add(73, tr("VIN", code), 17, true, false, true);
    b.add(25, tr("Code 93", code), 85, true, false, true);
    b.add(20, tr("Code 128", code), 512, false, true, true);
    b.add(16, tr("Code 128 GS1", code), 512, false, false, true);
    b.add(13, tr("EAN", keep), 18, true, false, true).option2 = rangeOption(spacing, 7, 12, {}, 7);
    b.add(69, tr("ISBN", keep), 19, true, false, true).option2 = rangeOption(spacing, 7, 12, {}, 7);
    b.add(34, tr("UPC A", keep), 17, true, false, true).option2 = rangeOption(spacing, 9, 12, {}, 9);
    b.add(37, tr("UPC E", keep), 17, true, false, false).option2 = rangeOption(spacing, 9, 12, {}, 9);
    b.add(18, tr("CodaBar", keep), 60, false, false, true);
    b.add(55, tr("PDF417", keep), 1850, false, false, false).option1 = pdfLevel;
    b.add(56, tr("PDF417 Compact"), 1850, false, false, false).option1 = pdfLevel;
    b.add(84, tr("PDF417 Micro"), 1850, false, false, false).option1 = pdfLevel;
    b.add(71, tr("DataMatrix", keep), 2300, false, true, false).option3 = onOffOption(tr("Force Square"), 0, 100, 100);
    b.add(58, tr("QR Code", code), 4000, false, true, false).option1 = rangeOption(level, 1, 4, fourLevels, 1);
    b.add(97, tr("QR Micro", keep), 17, true, false, false).option1 = rangeOption(level, 1, 3, threeLevels, 1);
    b.add(145, tr("QR Micro Rectangular", "Do not translate QR Micro"), 150, false, false, false).option1 =
        rangeOption(level, 1, 3, threeLevels, 1);
    b.add(92, tr("Aztec", keep), 3000, false, true, false).option1 = rangeOption(level, 1, 4, fourLevels, 1);
    b.add(116, tr("Chinese Sensible Code", code), 2100, false, false, false).option1 =
        rangeOption(level, 1, 4, fourLevels, 1);
    b.add(142, tr("Grid Matrix"), 1750, false, false, false).option1 =
        rangeOption(level, 1, 5, {tr("10%"), tr("20%"), tr("30%"), tr("40%"), tr("50%")}, 1);
    const char* april = "AprilTag is a barcode type";
    b.marker(256, tr("AprilTag 16h5", april), 17);
    b.marker(257, tr("AprilTag 25h9", april), 18);
    b.marker(258, tr("AprilTag 36h10", april), 19);
    b.marker(259, tr("AprilTag 36h11", april), 20);
    b.marker(261, tr("ArUco MIP 36h11", "ArUco is a barcode type, MIP is short for Mixed Integer Programming"), 21);
    b.marker(262, tr("ArUco OpenCV 7x7", "ArUco is a barcode type, OpenCV is short for Open Computer Vision"), 15);
    return b.table;
}
} // namespace

QString BarCodeOption::valueText(qint32 value) const
{
    const qsizetype at = values.indexOf(value);
    if (at >= 0 && at < valueNames.size())
        return valueNames.at(at);
    return QString::number(value);
}

const BarCodeOption& BarCodeTypeInfo::option(int n) const
{
    return n == 1 ? option1 : n == 2 ? option2 : option3;
}

const QMap<qint32, BarCodeTypeInfo>& barCodeTypes()
{
    static const QMap<qint32, BarCodeTypeInfo> table = buildTable();
    return table;
}

BarCodeTypeInfo barCodeTypeInfo(qint32 type)
{
    return barCodeTypes().value(type);
}
