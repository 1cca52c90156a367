#pragma once

#include "fonts/FontStandardItemModel.h"

#include <QApplication>

// The program's application object; main creates the one instance on its
// stack. It hands the desktop's requests to open a file to the main window
// and keeps the shared font model (made on first use, kept for the run).
class QVApplication : public QApplication, public FontModelHolder
{
    Q_OBJECT
public:
    QVApplication(int& argc, char** argv);
    // The font model goes with the application object that kept it.
    ~QVApplication() override;
    FontStandardItemModel*& fontModelSlot() override { return fontModel; }

protected:
    bool event(QEvent* event) override;

private:
    FontStandardItemModel* fontModel = nullptr;
};

// A file-open request of the desktop goes to the main window when one exists
// (before that it opens nothing). True when the event was such a request.
bool openFileFromEvent(QEvent* event);
