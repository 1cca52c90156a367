#pragma once

#include "shapedialogs/PreviewStep.h"

#include <QDialog>

#include <functional>
#include <memory>

class UndoHistory;

namespace Ui {
class AlignToolsHelper;
}

// The Align Tools Helper: the window's seven alignments of the selection as
// large buttons, each applied at once on a press or a 200 ms rest so the user
// sees it. Trying another takes the previous one back; OK keeps the last as
// one undo step, every other way out takes it back.
class AlignToolsHelper : public QDialog
{
    Q_OBJECT
public:
    enum class Alignment : int {
        None = 0,
        Left = 1,
        Right = 2,
        Top = 3,
        Bottom = 4,
        Centres = 5,
        VerticalCentres = 6,
        HorizontalCentres = 7,
    };
    // Runs the window's command of the alignment on the selection; it pushes
    // one undo step when a shape moved and nothing otherwise.
    using AlignCommand = std::function<void(Alignment)>;

    AlignToolsHelper(UndoHistory& history, AlignCommand align, QWidget* parent = nullptr);
    ~AlignToolsHelper() override;

public slots:
    void doAlignTop();
    void doAlignBottom();
    void doAlignLeft();
    void doAlignRight();
    void doAlignCenter();
    void doAlignHCenter();
    void doAlignVCenter();
    void on_AlignToolsHelper_rejected();

private:
    void apply(Alignment alignment);

    std::unique_ptr<Ui::AlignToolsHelper> ui;
    // hook-given: by the command that opens the dialog (the window's align commands)
    AlignCommand align;
    PreviewStep preview;
    Alignment current = Alignment::None;
};
