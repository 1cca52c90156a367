#include "dialogs/ModelessDialog.h"

#include <QDebug>

ModelessDialog::ModelessDialog() : QDialog(nullptr) {}

ModelessDialog::~ModelessDialog()
{
    qDebug().noquote() << "ModelessDialog Destroy";
}

void ModelessDialog::showEvent(QShowEvent* event)
{
    Q_UNUSED(event); // the dialog base's show handling would centre it over a parent
    qDebug().noquote() << "ModelessDialog Show";
}
