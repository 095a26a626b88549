#include "mainwindow/boxes.h"

void warnung(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Warnung"), text, QMessageBox::Ok, parent);
    box.exec();
}

bool frage(QWidget *parent, const QString &text, QMessageBox::StandardButton preselected)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Warnung"), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(preselected);
    return box.exec() == QMessageBox::Yes;
}
