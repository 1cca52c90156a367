#pragma once

#include <QByteArray>
#include <QString>

// Turns the bytes of a DXF text value into text. Drawings before AC1021 are
// written in the code page of $DWGCODEPAGE: bytes that are valid UTF-8 are
// read as UTF-8 (many writers use it whatever the header says), others in the
// code page when the toolkit knows it, else through the Windows-1252 table.
// Then the escapes "\U+XXXX" and the control codes %%d (degree), %%p
// (plus-minus), %%c (diameter) and %%% (percent) become their characters.
class DxfTextDecoder
{
public:
    void setVersion(const QByteArray& acadVersion) { version = acadVersion; }
    void setCodePage(const QByteArray& codePage) { page = codePage.toLower(); }

    QString decode(const QByteArray& bytes) const;

    // The separate steps, for the tests.
    static QString fromWindows1252(const QByteArray& bytes);
    static QString replaceEscapes(const QString& text);

private:
    bool usesCodePage() const;
    QString fromCodePage(const QByteArray& bytes) const;

    QByteArray version;
    QByteArray page;
};
