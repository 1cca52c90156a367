#pragma once

#include "laser/gcode/CustomGCodeBlock.h"
#include "laser/gcode/CustomGCodeBlockNames.h"
#include "laser/gcode/CustomGCodeDialects.h"
#include "laser/gcode/GCodeCommentText.h"

#include <QByteArray>
#include <QChar>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class CustomGCodeVariables;

// The block language of custom G-code devices: the syntax settings, the
// parsed blocks of the selected dialect and their expansion into G-code.
//
// A block is Latin-1 text such as "G1 [X]{x}[Y]{y}[F]{speed}": "{name}"
// prints a variable, "[L]" before it makes the letter and value optional
// (left out while the value is unchanged), "{*name}" drops the whole line
// unless the variable changed, "|REL|", "|ABS|" and "|RESTORE|" print the
// distance-mode commands, "\x18" is one byte, text between two escape
// characters is printed as it stands, and ";" starts a comment.
//
// Each script has its own escape characters, so the editor's script or a
// second driver never changes how another script reads its blocks.
// GUI thread only.
class CustomGCodeScript
{
public:
    enum RestoreKind : int {
        RestoreAbsolute = 1,
        RestoreRelative = 2,
        RestoreMetric = 3,
        RestoreImperial = 4,
        RestoreRapid = 5,
        RestoreFeed = 6,
    };

    CustomGCodeScript();

    // Comment characters (a null QChar is absent; a character outside Latin-1
    // counts as absent) and whether comment lines are left out; rebuilds the
    // tables. The blocks are parsed with the syntax in force when they are
    // applied, so apply them again afterwards.
    void setSyntax(QChar commentOpen, QChar commentClose, bool suppressComments);
    // The device's "EscapeChar" text, when it has one, becomes this script's
    // set of escape characters (every character of it, Latin-1 only);
    // otherwise the set stays ("^" at first). Apply the blocks afterwards.
    void readEscapeCharacters(const QJsonObject& deviceSettings);
    QByteArray escapeCharacters() const { return escapeChars; }
    // Rebuilds the fixed tables and the syntax defaults of the decimals and
    // position suppression; the blocks, distance modes and dialect stay.
    void resetSyntax();

    // Parses every block the defaults name, taking the user's text where the
    // user map has the name; names only the user map has are ignored.
    void setBlocks(const QMap<QString, QString>& defaults, const QMap<QString, QString>& user);
    CustomGCodeBlock parseBlock(const QByteArray& text) const;
    // A block as the user or a profile wrote it, by its name. The blocks the
    // program sends as realtime commands from its own buttons (abort, pause,
    // resume, the position and status queries) may be any Latin-1 text; every
    // other block follows the dialect's ControllerTextRule: a line it refuses
    // (or a "\x" byte outside printable ASCII, or one the controller acts on)
    // fails with its line and column, and its comments are cleaned.
    CustomGCodeBlock parseBlock(const QString& text, const QString& name = QString()) const;
    // Whether the block is one of those realtime commands.
    static bool sentAsRealtimeCommand(const QString& name);
    // The rule this script's job blocks follow: the dialect's family, the
    // script's comment characters.
    ControllerTextRule textRule() const;

    // Appends the named block's expansion (with a trailing line feed). False,
    // with the output unchanged, when there is no such block, it did not
    // parse, or a value it prints is not a finite number.
    bool expandBlock(const QString& name, QByteArray& output, CustomGCodeVariables& variables, bool force);
    bool emitBlock(const CustomGCodeBlock& block, QByteArray& output, CustomGCodeVariables& variables, bool force);
    // Whether the block that expanding the name writes (an empty "raster"
    // writes "move_cut") prints the variable (CustomGCodeVariables::Index).
    bool printsVariable(const QString& name, int index) const;
    // Appends the command that restores a modal state (RestoreKind); false
    // for any other kind.
    bool restoreModalState(int kind, QByteArray& output, CustomGCodeVariables& variables);
    bool copyBlock(const QString& name, CustomGCodeBlock& block) const;

    // A comment line (comment characters, text, line feed); empty while
    // comments are suppressed or no comment character is set. The text is
    // cleaned for the comment characters and the dialect
    // (gcodeCommentText), so no part of it ends the comment or the line.
    QByteArray commentLine(const QString& text) const;       // text as UTF-8
    QByteArray commentLineBytes(const QByteArray& text) const; // Latin-1 text, kept Latin-1
    // The comment characters and, by the dialect, Grbl's realtime reading.
    GCodeCommentSyntax commentSyntax() const;

    // The value with up to `decimals` decimals (0 to 9), halves away from
    // zero, no trailing zeros: 1.0625 -> "1.063", -0.0004 -> "-0". Empty
    // when the value is not finite or its whole part exceeds 64 bits.
    static std::optional<QByteArray> formatNumber(float value, int decimals);

    // The pieces of a block text (the first step of parsing).
    QList<QByteArray> splitPieces(const QByteArray& text) const;
    // Adds a piece, cut at its line-break runs; the first part joins the last
    // piece when join is set.
    static void addPiece(QList<QByteArray>& pieces, const QByteArray& piece, bool join);
    // One piece as a token; on a bad piece sets error and gives a default token.
    CustomGCodeToken parsePiece(const QByteArray& piece, int column, int line, QString& error) const;
    // A character outside Latin-1 fails with its line and column.
    CustomGCodeBlock parseLatin1Block(const QString& text) const;

    const QMap<QString, CustomGCodeBlock>& blocks() const { return blockTable; }
    const QMap<QString, QString>& errors() const { return errorTable; }
    bool blocksValid() const { return allBlocksValid; }
    // The editor's order of the blocks and their titles, the same for every
    // script (the titles translated at each call: only the editor asks).
    static QStringList editorList() { return customGCodeEditorBlocks(); }
    static QMap<QString, CustomGCodeBlockTitle> titles() { return customGCodeBlockTitles(); }

    GCodeDialect dialect() const { return dialectNumber; }
    void setDialect(GCodeDialect dialect) { dialectNumber = dialect; }
    int coordinateDecimals() const { return coordDecimals; }
    void setCoordinateDecimals(int decimals) { coordDecimals = decimals; }
    int powerDecimals() const { return powerDecimalCount; }
    void setPowerDecimals(int decimals) { powerDecimalCount = decimals; }
    bool positionSuppressed() const { return suppressPositions; }
    void setPositionSuppressed(bool on) { suppressPositions = on; }
    bool machineRelative() const { return machineIsRelative; }
    bool wantedRelative() const { return wantRelative; }

private:
    struct TokenPlace {
        int line;
        int column;
    };

    // The block expanding the name writes: its own, or its fallback while empty.
    const CustomGCodeBlock* expandedBlock(const QString& name) const;
    bool isEscape(char c) const { return escapeChars.contains(c); }
    char closerOf(char c) const { return closers[static_cast<unsigned char>(c)]; }
    bool isCommentStart(char c) const;
    CustomGCodeToken parseGeneralPiece(const QByteArray& piece, TokenPlace place, QString& error) const;
    CustomGCodeToken parseByteToken(const QByteArray& piece, TokenPlace place, QString& error) const;
    CustomGCodeToken parseModeToken(const QByteArray& piece, TokenPlace place, QString& error) const;
    QList<int> droppedLineGroups(const CustomGCodeBlock& block, const CustomGCodeVariables& variables) const;
    bool valuesPrintable(const CustomGCodeBlock& block, const CustomGCodeVariables& variables) const;
    bool appendVariable(const CustomGCodeToken& token, QByteArray& buffer, CustomGCodeVariables& variables, bool force);
    void appendToken(const CustomGCodeToken& token, QByteArray& buffer, CustomGCodeVariables& variables, bool force);
    bool positionSuppressedAt(int index) const;
    std::optional<QByteArray> printed(int index, float value) const;
    bool needsLineFeed(const QByteArray& buffer) const;
    QByteArray wrappedComment(const QByteArray& text) const;

    QByteArray commentOpen;  // empty: absent
    QByteArray commentClose; // empty: absent
    bool suppressComments = false;
    QByteArray escapeChars = "^";
    int coordDecimals = 3;
    int powerDecimalCount = 1;
    bool machineIsRelative = false;
    bool wantRelative = false;
    bool suppressPositions = false;
    GCodeDialect dialectNumber = GCodeDialect::Base;

    QMap<QString, CustomGCodeBlock> blockTable;
    QMap<QString, QString> errorTable;
    bool allBlocksValid = false;

    QHash<QString, int> variableIndices;
    QHash<QByteArray, int> modalCodes;
    std::array<char, 256> closers{}; // closing character of each opening character, 0 for none
    QByteArray openers;
};
