#pragma once
// The program's message boxes. All are modal and titled "Warnung".

#include <QMessageBox>
#include <QString>

class QWidget;

// A warning the user can only acknowledge.
void warnung(QWidget *parent, const QString &text);

// A question with "Ja" and "Nein"; true for "Ja".
bool frage(QWidget *parent, const QString &text, QMessageBox::StandardButton preselected);
