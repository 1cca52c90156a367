#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

// Reads the ASCII form of DXF as pairs of lines: a group code (a decimal
// integer) and its value. Line ends may be LF, CRLF, CR or LFCR; blanks and
// tabs before a line and white space after it are dropped. A code line that
// does not parse counts as the end of the data, so damaged files end early
// instead of being misread. The bytes are not copied and must outlive the
// reader.
class DxfGroupReader
{
public:
    void reset(const char* bytes, qint64 size);
    void seek(qint64 at) { position = at; }

    // One line, trimmed; false when the data ended before a line end (the
    // rest is still the line).
    bool nextLine(QByteArray& line);
    // A code and its value line; false at the end of the data, at a code
    // that does not parse or at a value line without a line end.
    bool nextPair(int& code, QByteArray& value);
    // The next pair without moving on.
    bool peekPair(int& code, QByteArray& value);
    // The next pair of the record under way: false, without moving on, at
    // the code 0 that starts the next record, a bad code or the end.
    bool nextRecordPair(int& code, QByteArray& value);
    // One scan from the start for 0 "SECTION" followed by 2 and a name: the
    // position behind the first such name of each section, where a scan for
    // that name alone would stop. The importer reads its sections in its own
    // order, so the data is scanned once instead of once a section.
    QHash<QByteArray, qint64> sectionStarts();

private:
    // nextLine without the copy: the view is of the reader's bytes.
    bool nextLineView(QByteArrayView& line);
    bool nextCode(int& code);

    const char* data = nullptr;
    qint64 length = 0;
    qint64 position = 0;
};

// Numbers of group values. The toolkit's conversion accepts "inf" and "nan";
// non-finite values count as unreadable.
namespace dxf {
bool toDouble(const QByteArray& value, double& out);
bool toInt(const QByteArray& value, int& out);
// A value that is a number at all, as a 64-bit integer (colour codes).
bool toInt64(const QByteArray& value, qint64& out);
// A label and a value for the debug log, only while it is on.
void debugLine(const char* label, const QByteArray& value);
} // namespace dxf
