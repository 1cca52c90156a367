#include "messages/ProgressDialogReporter.h"

#include <QApplication>
#include <QProgressDialog>
#include <QThread>

ProgressDialogReporter::ProgressDialogReporter(const ProgressRequest& request, QWidget* parent)
    : window(new QProgressDialog(parent))
{
    window->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    window->setWindowModality(Qt::WindowModal);
    window->setMinimumWidth(minimumWidth);
    window->setMinimumDuration(minimumDurationMs);
    window->setLabelText(request.label);
    if (!request.cancellable)
        window->setCancelButton(nullptr);
}

ProgressDialogReporter::~ProgressDialogReporter()
{
    delete window.data();
}

QProgressDialog* ProgressDialogReporter::dialog() const
{
    return window;
}

void ProgressDialogReporter::setRange(int minimum, int maximum)
{
    if (window)
        window->setRange(minimum, maximum);
}

void ProgressDialogReporter::report(int value)
{
    current = value;
    if (window)
        window->setValue(value);
}

int ProgressDialogReporter::value() const
{
    return current;
}

void ProgressDialogReporter::setLabel(const QString& text)
{
    if (window)
        window->setLabelText(text);
}

bool ProgressDialogReporter::cancelled() const
{
    return window && window->wasCanceled();
}

std::unique_ptr<ProgressReporter> createProgressDialogReporter(const ProgressRequest& request)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Widgets live on the GUI thread only.
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    return std::make_unique<ProgressDialogReporter>(request, QApplication::activeWindow());
}
