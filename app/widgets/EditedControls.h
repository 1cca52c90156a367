#pragma once

#include <QObject>
#include <QSet>

#include <initializer_list>

class QWidget;

// Which of a form's controls the user changed: once watched, a control's
// change signal marks it, except while a Quiet scope of the owner's own
// updates is open. Forms write back only marked controls, so a value the user
// left alone is never replaced by the control's coarser form of it.
class EditedControls : public QObject
{
public:
    explicit EditedControls(QObject* parent = nullptr) : QObject(parent) {}

    // Buttons, sliders, spin boxes (QNumEntry included) and combo boxes.
    void watch(QWidget* control);
    void watch(std::initializer_list<QWidget*> controls);

    bool isEdited(const QWidget* control) const { return edited.contains(control); }
    // Any of them: one choice made of several buttons.
    bool anyEdited(std::initializer_list<const QWidget*> controls) const;

    // The owner changing values itself (re-ranging, unit switches).
    class Quiet
    {
    public:
        explicit Quiet(EditedControls& controls) : owner(controls) { ++owner.quietDepth; }
        ~Quiet() { --owner.quietDepth; }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;

    private:
        EditedControls& owner;
    };

private:
    void mark(const QWidget* control);

    QSet<const QWidget*> edited;
    int quietDepth = 0;
};
