#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>

// Which bytes a controller's serial reader acts on wherever they stand in a
// line, comments included, before any line is parsed.
enum class RealtimeFamily {
    None,     // Marlin, LinuxCNC and the other line parsers: none
    Smoothie, // 0x18 (kill), "?" (status), "!" (hold), "~" (resume)
    // Grbl 1.1, grblHAL and FluidNC: those four, every control byte and every
    // byte from 0x80 up (the extended commands: door, jog cancel, overrides,
    // coolant toggles; the firmware drops the ones it does not know)
    Grbl,
};

// The one rule for text from users and files that goes to a controller as
// G-code: console entries, macros, start and end scripts, custom blocks, and
// the names written into comments. Outside comments a line holds printable
// ASCII and tabs only, and none of the family's realtime characters: any
// other line is refused, with a message that says why. Inside comments
// (";" to the line end, "( ... )", and the script's own comment characters)
// whatever the family acts on is replaced: control characters by blanks;
// for Grbl letters lose their accents and every other byte outside printable
// ASCII becomes "_", as do "?", "!" and "~". A character that becomes the
// comment's closer that way (a fullwidth "）", a small, superscript or
// subscript one, "⑷") refuses the line: the controller would end the comment
// there. A realtime command the user means goes through the program's own
// buttons (hold, resume, status).
class ControllerTextRule
{
public:
    explicit ControllerTextRule(RealtimeFamily family = RealtimeFamily::None);

    RealtimeFamily family() const { return realtime; }
    // A comment opener besides ";" and "(" (a custom script's), and its
    // closer; a null closer runs the comment to the line end.
    void setCommentCharacters(QChar open, QChar close);

    // Whether the controller acts on the byte wherever it stands.
    bool actsOn(unsigned char byte) const;
    // Whether a character may stand outside a comment.
    bool sendable(char32_t c) const;

    // A text as the lines the controller gets, without line ends (split at
    // CRLF, CR and LF; empty lines stay, so that numbers match what the user
    // sees), or the first line refused.
    struct Lines {
        QList<QByteArray> lines;
        QString error;   // "Line 2: why.", empty when every line passed
        QString reason;  // why, alone
        int refused = 0; // the refused line's number, from 1
        int column = 0;  // and the refused character's, from 1
        bool ok() const { return error.isEmpty(); }
    };
    Lines lines(const QString& text) const;
    // The text of a script joined again by line feeds; on refusal empty, with
    // the message in `error`.
    QByteArray script(const QString& text, QString& error) const;

    // User text as it may stand inside a comment of this family: line breaks
    // and control characters become blanks; for Grbl and Smoothie the
    // realtime characters go as described above. Comment delimiters are the
    // caller's to remove.
    QString commentText(const QString& text) const;

private:
    QString commentChar(char32_t c) const;
    bool opensComment(QChar c) const;
    // One line without its end; false, with the reason, when refused.
    bool line(const QString& text, QByteArray& out, QString& why, int& column) const;
    QString refusal(char32_t c) const;

    RealtimeFamily realtime;
    QChar extraOpen;
    QChar extraClose;
};
