#include "camera/wizards/InfoFrame.h"

#include "widgets/QExpandingFrame.h"

#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QTextBrowser* makeInfoBrowser()
{
    auto* view = new QTextBrowser;
    view->setFrameShape(QFrame::NoFrame);
    view->setReadOnly(true);
    view->setOpenLinks(false);
    view->setOpenExternalLinks(false);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    view->document()->setDocumentMargin(4);
    QObject::connect(view->document(), &QTextDocument::contentsChanged, view,
                     [view] { view->setFixedHeight(int(view->document()->size().height()) + 8); });
    return view;
}

} // namespace

QExpandingFrame* makeInfoFrame(const QString& objectName, const QString& title, bool expanded, QWidget* parent)
{
    auto* frame = new QExpandingFrame(parent, expanded);
    frame->setObjectName(objectName);
    frame->setTitle(title);
    frame->setStyleSheet(u"#%1 { border: 1px solid palette(mid); border-radius: 4px; padding: 2px; }"_s.arg(objectName));
    auto* body = new QWidget;
    auto* box = new QVBoxLayout(body);
    box->setContentsMargins(4, 4, 4, 4);
    box->addWidget(makeInfoBrowser());
    frame->addContentWidget(body);
    return frame;
}

QTextBrowser* infoFrameView(const QExpandingFrame* frame)
{
    return frame ? frame->findChild<QTextBrowser*>() : nullptr;
}
