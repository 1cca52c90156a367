#pragma once

#include <QList>
#include <QObject>

class MultiActionButton;
class QAction;
class QLabel;
class QNumEntry;
class QWidget;

namespace Ui {
class MainWindow;
}

// The drawing tool bars' own widgets: the shape tools' and the boolean
// tools' menu buttons, and the round-corners tool's radius label and box
// (shown while that tool is current, enabled only for it). GUI thread only.
class ToolBarButtons : public QObject
{
    Q_OBJECT
public:
    // Puts the buttons and the radius box into the form's tool bars; they
    // are made as children of `window`, which the tool bars then take over.
    ToolBarButtons(QWidget* window, Ui::MainWindow& form, QObject* parent = nullptr);

    // The radius box's value in millimetres.
    float cornerRadius() const;
    // Shows or hides the radius label and box.
    void showCornerRadiusControls(bool shown);
    void setRadiusEnabled(bool labelEnabled, bool entryEnabled);

    // The buttons that open the shape and boolean tool menus.
    QList<MultiActionButton*> menuButtons() const { return {shapeTools, boolTools}; }
    MultiActionButton* shapeToolsButton() const { return shapeTools; }
    QAction* shapeToolsAction() const { return shapeToolsButtonAction; }
    QAction* boolToolsAction() const { return boolToolsButtonAction; }
    QLabel* radiusLabel() const { return radiusText; }
    QNumEntry* radiusEntry() const { return radius; }
    QAction* radiusLabelAction() const { return radiusTextAction; }
    QAction* radiusEntryAction() const { return radiusAction; }

private:
    void createMenuButtons(QWidget* window, Ui::MainWindow& form);
    void createRadiusEntry(QWidget* window, Ui::MainWindow& form);

    MultiActionButton* shapeTools = nullptr;
    MultiActionButton* boolTools = nullptr;
    QAction* shapeToolsButtonAction = nullptr;
    QAction* boolToolsButtonAction = nullptr;
    QLabel* radiusText = nullptr;
    QNumEntry* radius = nullptr;
    QAction* radiusTextAction = nullptr;
    QAction* radiusAction = nullptr;
};
