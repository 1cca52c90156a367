#pragma once

#include <QFrame>
#include <QString>

class QParallelAnimationGroup;
class QToolButton;
class QVBoxLayout;

// A section with a checkable title button that expands and collapses its
// content area by animating the content's maximum height; open, it keeps to
// the content's height as that changes.
class QExpandingFrame : public QFrame
{
    Q_OBJECT
public:
    static constexpr int animationDurationMs = 300;

    explicit QExpandingFrame(QWidget* parent = nullptr, bool expanded = false);
    ~QExpandingFrame() override;

    void setTitle(const QString& title);
    // Adds the widget below the content added before; null is ignored.
    void addContentWidget(QWidget* widget);
    QVBoxLayout* contentLayout() const;

    QToolButton* titleButton() const { return title; }
    QFrame* contentFrame() const { return content; }
    QParallelAnimationGroup* animationGroup() const { return animation; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildAnimation();
    void updateContentHeight();
    void followContent();
    void toggled(bool checked);

    QString titleStyle;
    QParallelAnimationGroup* animation;
    int contentHeight = 0;
    QToolButton* title = nullptr;
    QFrame* content = nullptr;
    QVBoxLayout* frameLayout = nullptr;
};
