#include "mainwindow/boxes.h"

#include <QStringList>

#include "textio/oserror.h"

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

// Files that could not be read or written, a catalogue changed by another
// program, and a catalogue open in two windows.

QString dateiUndGrund(const QString &path, int errnum)
{
    return QStringLiteral("Datei: %1\nGrund: %2").arg(path, textio::systemReason(errnum));
}

void warnungNichtGeschrieben(QWidget *parent, const QString &text, const textio::WriteResult &result)
{
    warnung(parent, text + u'\n' + dateiUndGrund(result.path, result.errnum));
}

bool frageFremdGeaendert(QWidget *parent, const QString &path, bool appeared)
{
    const QString what = appeared
        ? QStringLiteral("buchkart.dat ist seit dem Start des Programms von einem anderen "
                         "Programm angelegt worden.")
        : QStringLiteral("buchkart.dat ist seit dem Laden oder letzten Speichern von einem "
                         "anderen Programm geändert oder ersetzt worden.");
    return frage(parent,
                 what + QStringLiteral("\nDatei: %1\n"
                                       "Soll die Datei trotzdem durch den angezeigten Katalog "
                                       "ersetzt werden?")
                            .arg(path),
                 QMessageBox::No);
}

void warnungSchonGeoeffnet(QWidget *parent, const QString &path)
{
    warnung(parent, QStringLiteral("Der Katalog ist schon in einem anderen Fenster geöffnet.\n"
                                   "Datei: %1\n"
                                   "Speichert das andere Fenster, wird vor dem Überschreiben "
                                   "hier nachgefragt.")
                        .arg(path));
}
