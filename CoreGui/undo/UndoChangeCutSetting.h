#pragma once

#include "undo/UndoNode.h"

#include <QString>

#include <variant>

class CutSetting;

// Undoable change of one value of one layer's cut setting, named by a
// CutSettingFieldId. There is one constructor per kind of value; the id must
// be of that kind. The constructor applies the change; the caller pushes the
// command onto the undo history. Every change is an entry of its own.
//
// A sub-layer-level id addresses the parameter set `subLayer`; when that set
// does not exist the command is refused (it logs, applies nothing and its
// undo and redo change nothing), so a stale index never edits another set.
class UndoChangeCutSetting : public UndoNode
{
public:
    UndoChangeCutSetting(CutSetting* target, int field, const QString& value, int subLayer);
    UndoChangeCutSetting(CutSetting* target, int field, int value, int subLayer);
    UndoChangeCutSetting(CutSetting* target, int field, float value, int subLayer);
    UndoChangeCutSetting(CutSetting* target, int field, bool value, int subLayer);
    // A string literal would otherwise pick the bool constructor.
    UndoChangeCutSetting(CutSetting*, int, const char*, int) = delete;

    QString name() const override;
    void undo() override;
    void redo() override;

    // False when the command was refused and changes nothing.
    bool applies() const { return valid; }

    using Value = std::variant<std::monostate, int, float, bool, QString>;

    // The value a command for the field would write, read from a setting (a
    // parameter-set field from set `subLayer`); none for an id without a value
    // of its own or a set that does not exist.
    static Value fieldValue(const CutSetting& setting, int field, int subLayer);

private:
    void construct(const char* kindName);
    bool subLayerInRange() const;
    void apply(const Value& value) const;

    CutSetting* target;
    int field;
    Value oldValue;
    Value newValue;
    int subLayer;
    bool valid = false;
};
