#include "mainwindow/boxes.h"

#include <QStringList>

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

void warnungErsetzt(QWidget *parent, const QString &fileName, const QList<int> &records)
{
    if (records.isEmpty())
        return;
    QStringList numbers;
    for (int r : records)
        numbers << QString::number(r);
    warnung(parent, QStringLiteral("Einige Zeichen lassen sich in %1 nicht speichern "
                                   "und wurden dort durch \"?\" ersetzt.\n"
                                   "Betroffen: Eintrag %2")
                        .arg(fileName, numbers.join(QStringLiteral(", "))));
}

// The librarian's own catalogue folder
void warnungKatalogordner(QWidget *parent, const QString &folder, const QString &reason)
{
    warnung(parent, QStringLiteral("Der Katalogordner %1 lässt sich nicht anlegen: %2.\n"
                                   "Das Programm wird beendet.")
                        .arg(folder, reason));
}
