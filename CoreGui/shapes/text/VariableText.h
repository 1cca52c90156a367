#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QXmlStreamReader;
class QXmlStreamWriter;

// The project's variable-text settings: a number sequence (current value with
// start, end, increment and auto-advance) and the rows of a CSV data file.
// Text and barcode shapes read the current value and the fields. One record
// lives in the global state (variableText()); GUI thread only.
class VariableText
{
public:
    enum LoadResult { Loaded = 0, CannotOpen = 1, FieldCountMismatch = 2 };

    // Children of the project's "VariableText" element. readXml returns false
    // only when a data file was named and could not be loaded.
    bool readXml(QXmlStreamReader& reader);
    bool writeXml(QXmlStreamWriter& writer) const;

    // Reloads the data file (LoadResult). A failed load keeps rows and sequence.
    int loadCsv();
    int setFile(const QString& path);

    void advance();
    void stepBack();
    void restart() { current = start; }
    void clearData();
    void setDefaults();

    // The field, or an empty text outside the table.
    QString field(int row, int column) const;

    QString fileName;
    QList<QStringList> rows;
    int recordCount = 0; // records that passed the field-count test in the last load
    int errorRecord = -1; // the record (from 0) whose field count failed the last load; -1: none
    int current = 0;
    int start = 0;
    int end = 999;
    int increment = 1;
    bool autoAdvance = false;
};

// Records of CSV text: line breaks outside quotes end a record, runs of them
// give no empty records; quotes, line breaks inside quotes included, stay.
QStringList splitCsvRecords(const QString& text);
// Fields of one record; quotes are removed, doubled quotes give one quote.
void splitCsvFields(const QString& record, QStringList& fields);

// Where a data file that moved is looked for: the folder of the project file
// this returns (the document installs it; empty when none).
void setProjectFilePathLookup(std::function<QString()> lookup);

// The variable-text settings of the global state record.
VariableText& variableText();
// Set while output, framing, conversion or the test button needs text
// templates evaluated; text shapes show them as typed otherwise (and always
// before the global state exists: asking never creates it).
bool evaluateVariableText();
void setEvaluateVariableText(bool on);
