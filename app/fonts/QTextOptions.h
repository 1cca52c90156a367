#pragma once

#include "fonts/QQVFontComboBox.h"

#include <QFrame>
#include <QList>

#include <memory>

namespace Ui {
class QTextOptions;
}
class AppContext;
class QNumEntry;
class UndoNode;
class Shape;
class TextShape;

// The typographic settings of texts: font, height, style switches, spacing,
// alignment and the variable-text type. With no text attached its values are
// those of the next new text (createTextShape); with texts attached a change
// is one undo step for all of them (undo mode), or written into them directly
// (the Edit Text dialog and the text being created).
class QTextOptions : public QFrame
{
    Q_OBJECT
public:
    // The form of a dialog builds it with its parent alone; its opener then
    // lends it the context (setContext).
    explicit QTextOptions(QWidget* parent = nullptr);
    ~QTextOptions() override;

    // The project, whose undo history takes the changes of undo mode, and the
    // preferences (the default font and height, taken now; the units; whether
    // right-to-left text is offered). Set once, before the panel is used.
    void setContext(const AppContext& context);

    void readControls();
    void syncFromSelection();
    // Attaches one text (none, or one that shows a backup outline for a
    // missing font, disables the panel).
    void setTextShape(TextShape* text, bool undoMode = true);
    // The text shapes of a selection; several show the first one's values.
    void setTextShapes(const QList<::Shape*>& shapes);
    // A new, empty text in the panel's settings (evaluation type Normal); the
    // caller owns it.
    std::unique_ptr<TextShape> createTextShape();
    void setFontByName(const QString& family);
    void setHeight(float millimetres);
    void updateUnits();
    void retranslate();
    void applyToShapes();

    TextFont currentFont() const { return font; }
    float currentHeight() const { return height; }
    const QList<TextShape*>& attachedShapes() const { return attached; }
    bool isUndoMode() const { return undoMode; }

public slots:
    void fcFont_CurrentIndexChanged(int index);
    void on_sbHeight_editingFinished();
    void on_sbLetterSpacing_editingFinished();
    void on_sbLineSpacing_editingFinished();
    void on_cbHAlign_currentIndexChanged(int index);
    void on_cbVAlign_currentIndexChanged(int index);
    void on_fcFont_highlighted(int index);
    void on_cbBold_clicked(bool checked);
    void on_cbItalic_clicked(bool checked);
    void on_cbWeld_clicked(bool checked);
    void on_cbDistort_clicked(bool checked);
    void on_cbRTL_clicked(bool checked);
    void on_cbEvalType_currentIndexChanged(int index);
    void on_sbVariableOffset_valueChanged(int value);
    void on_fcFont_popupStateChanged(bool open);
    void onCurrentFontChanged(const QVFont changed);
    void on_cbForceUpperCase_clicked(bool checked);

protected:
    void changeEvent(QEvent* event) override;

private:
    // One step of undo mode on the context's history.
    void push(UndoNode* command);
    bool inchUnits() const;
    bool rtlEnabled() const;

    // A control's new value: stored, then into every attached text.
    void setIntProperty(int& stored, int kind, int value);
    void setFlagProperty(bool& stored, int kind, bool value);
    // One property of every attached text: an undo step, or written directly.
    void changeInt(int kind, qint32 value);
    void changeFlag(int kind, bool value);
    void changeFloat(int kind, float value, QNumEntry* entry, float& stored);
    void changeFont(const TextFont& to, bool previewOnly);
    void copyFrom(const TextShape& text);
    void copyInto(TextShape& text) const;
    QList<TextShape*> shapesWithOtherFont(const TextFont& than) const;

    const AppContext* context = nullptr;
    std::unique_ptr<Ui::QTextOptions> ui;
    bool updating = false;
    QList<TextShape*> attached;
    bool undoMode = true;
    TextFont font;
    float height = 25.0f;
    float letterSpacing = 0.0f;
    float lineSpacing = 0.0f;
    int alignH = 1;
    int alignV = 1;
    int evalType = 0;
    bool bold = false;
    bool italic = false;
    bool weld = true;
    bool distort = false;
    bool rightToLeft = false;
    bool forceCase = false;
    int variableOffset = 0;
    QList<TextFont> savedFonts;
    bool popupOpen = false;
};
