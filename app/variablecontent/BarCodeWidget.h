#pragma once

#include "shapes/BarCodeShape.h"
#include "shapes/BarCodeTypeInfo.h"

#include <QByteArray>
#include <QDialog>

#include <array>
#include <memory>

class QLabel;
class QHBoxLayout;
class AppContext;
class ProjectDocument;
struct ContactCard;
struct WifiNetwork;

namespace Ui {
class BarCodeWidget;
}

// "Bar Code Properties": edits one barcode's symbology and options, its
// content (raw, or a Wi-Fi network or a contact card for QR codes) and its
// variable content. Every change goes into the shape at once and is encoded,
// so the canvas shows it; closing puts the shape back as it was opened and
// the opener applies the current values (creation: into the new shape;
// editing: one undo step when isChanged). OK stores them as the defaults of
// the next new barcode.
class BarCodeWidget : public QDialog
{
    Q_OBJECT
public:
    enum Page : int { RawPage = 0, WifiPage = 1, ContactPage = 2 };

    explicit BarCodeWidget(AppContext& context, QWidget* parent = nullptr);
    ~BarCodeWidget() override;

    // The barcode must be in the current document.
    void setBarCodeShape(BarCodeShape* shape);
    // The barcode while the current document holds it, else null.
    BarCodeShape* barCodeShape() const { return documentHoldsShape() ? shape : nullptr; }
    bool isChanged() const;

    // The values as edited.
    const QByteArray& content() const { return current.content; }
    int evalType() const { return current.evalType; }
    int variableOffset() const { return current.variableOffset; }
    const BarCodeSymbolSettings& settings() const { return current.symbol; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void on_teContent_textChanged();
    void on_teLine_textChanged(const QString& text);
    void on_sbVariableOffset_valueChanged(int value);
    void on_leSSID_editingFinished();
    void on_lePassword_editingFinished();
    void on_cbHidden_stateChanged(int state);
    void on_cbAuthType_currentIndexChanged(int index);
    void on_twTabs_tabBarClicked(int index);
    void on_leFirstName_editingFinished();
    void on_leLastName_editingFinished();
    void on_leAddress_editingFinished();
    void on_lePhone_editingFinished();
    void on_leEmail_editingFinished();
    void on_leNote_editingFinished();
    void on_leURL_editingFinished();
    void on_cmbBarcodeType_currentIndexChanged(int index);
    void on_cbShowText_toggled(bool checked);
    void on_cbEvalType_currentIndexChanged(int index);
    void on_cbProcessControlChars_toggled(bool checked);
    void on_cbInputMode_currentIndexChanged(int index);

private:
    enum InputMode : int { DataMode = 0, UnicodeMode = 1, Gs1Mode = 2 };
    struct Values {
        QByteArray content;
        int evalType = 0;
        int variableOffset = 0;
        BarCodeSymbolSettings symbol;
        bool operator==(const Values&) const = default;
    };
    enum class Source { Multiline, Line, Content };

    void fillTypeList();
    void setContent(const QString& text, Source from);
    void setContentBytes(const QByteArray& bytes);
    int updateRemaining(const QString& text);
    void wifiChanged();
    void contactChanged();
    bool showWifi();
    bool showContact();
    WifiNetwork wifiFields() const;
    ContactCard contactFields() const;
    void regenerate();
    // The symbol as it will be cut (its outlines filled, black on
    // transparent, 254 dpi), fitted into 256 x 256 pixels in the preview
    // label; empty without a symbol.
    void updatePreviewImage();
    void applySettings();
    void applyIfLive();
    void showSections();
    void clearOptionRows();
    void addOptionRow(int n, const BarCodeOption& option);
    int& optionValue(int n);
    void setOptionValue(int n, int value);
    void setOptionChecked(int n, bool checked);
    void enableControlChars();
    bool live() const { return !updating && documentHoldsShape(); }
    bool documentHoldsShape() const;
    void letGoOfShape();

    AppContext& context;
    std::unique_ptr<Ui::BarCodeWidget> ui;
    BarCodeShape* shape = nullptr;
    const ProjectDocument* document = nullptr;
    QObject* eventTarget = nullptr;
    bool updating = false;
    Values opening;
    Values current;
    BarCodeTypeInfo typeInfo;
    std::array<QLabel*, 3> valueLabels{};
};
