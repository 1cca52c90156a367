#include "io/PdfPageChooser.h"

#include "messages/DialogParent.h"
#include "widgets/NumericEntryDialog.h"

#include <QCoreApplication>
#include <QGuiApplication>

PdfPageChooser PdfPageChooser::interactive()
{
    PdfPageChooser chooser;
    chooser.ctrlHeld = [] { return bool(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier); };
    chooser.askPage = [](int count) -> std::optional<int> {
        NumericEntryDialog dialog(defaultDialogParent());
        dialog.setWindowTitle(QCoreApplication::translate("PDF_Import", "Enter page number"));
        dialog.setLabel(QCoreApplication::translate("PDF_Import", "Page Number (1 to %1)").arg(count));
        dialog.setRange(1, count);
        dialog.setValue(1);
        dialog.selectAll();
        dialog.exec();
        if (!dialog.wasAccepted())
            return std::nullopt;
        return dialog.value();
    };
    return chooser;
}
