#include "mainwindow/boxes.h"

#include "catalogue/module1.h"

#include <QStringList>

#include "textio/oserror.h"

namespace {

// A box with only "OK" and the given icon.
void nurOk(QWidget *parent, QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(icon, QStringLiteral("Warnung"), text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

void warnung(QWidget *parent, const QString &text)
{
    nurOk(parent, QMessageBox::Warning, text);
}

bool frage(QWidget *parent, const QString &text, QMessageBox::StandardButton preselected)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Warnung"), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(preselected);
    return box.exec() == QMessageBox::Yes;
}

// --- start-up: reading buchkart.dat ---------------------------------------

void warnungDatenUnlesbar(QWidget *parent, const QString &path, int errnum)
{
    warnung(parent, QStringLiteral("Die Datei buchkart.dat ist vorhanden, lässt sich aber nicht lesen.\n"
                                   "Das Programm beginnt mit einem leeren Katalog; "
                                   "die Datei bleibt unverändert.\n")
                        + dateiUndGrund(path, errnum));
}

void warnungLetzterEintragUnvollstaendig(QWidget *parent)
{
    warnung(parent, QStringLiteral("Der letzte Eintrag in buchkart.dat ist unvollständig.\n"
                                   "Die fehlenden Felder wurden leer ergänzt."));
}

void warnungZuVieleEintraege(QWidget *parent, int leftOut)
{
    warnung(parent, QStringLiteral("buchkart.dat enthält mehr als 2000 Einträge.\n"
                                   "Geladen wurden die ersten 2000; %1 weitere Einträge "
                                   "wurden nicht geladen.")
                        .arg(leftOut));
}

QString frageTextUnlesbarErsetzen()
{
    return QStringLiteral("buchkart.dat konnte beim Start nicht gelesen werden.\n"
                          "Soll die Datei jetzt durch den angezeigten Katalog ersetzt werden?");
}

QString frageTextNichtGeladen(int leftOut)
{
    return QStringLiteral("Beim Start wurden %1 Einträge aus buchkart.dat nicht geladen.\n"
                          "Beim Speichern gehen sie verloren. Trotzdem speichern?")
        .arg(leftOut);
}

// --- saving ---------------------------------------------------------------

bool frageVorDemSpeichern(QWidget *parent, const QString &question)
{
    return frage(parent, question, QMessageBox::No);
}

void warnungNichtGespeichert(QWidget *parent, const textio::WriteResult &result)
{
    warnungNichtGeschrieben(parent,
                            QStringLiteral("buchkart.dat konnte nicht gespeichert werden.\n"
                                           "Die bisherige Datei ist unverändert."),
                            result);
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

// --- records --------------------------------------------------------------

void warnungKatalogVoll(QWidget *parent)
{
    warnung(parent, QStringLiteral("Der Katalog ist voll: Er fasst höchstens %1 Einträge.\n"
                                   "Es wurde kein neuer Eintrag angelegt.")
                        .arg(maxRecords));
}

bool frageLoeschen(QWidget *parent)
{
    return frage(parent, QStringLiteral("Achtung - Eintrag wird gelöscht!!!\nAusführen?"), QMessageBox::Yes);
}

void warnungLfdUngueltig(QWidget *parent, int highest)
{
    warnung(parent, QStringLiteral("Die laufende Nummer muss eine ganze Zahl von 0 bis %1 sein.")
                        .arg(highest));
}

// --- spreadsheet import and export ----------------------------------------

void hinweisImportFehlt(QWidget *parent)
{
    nurOk(parent, QMessageBox::Question, QStringLiteral("buchkart.csv fehlt, Excel-Import nicht möglich"));
}

void warnungExportNichtGeschrieben(QWidget *parent, const textio::WriteResult &result)
{
    warnungNichtGeschrieben(parent,
                            QStringLiteral("buchkart.txt konnte nicht geschrieben werden.\n"
                                           "Eine vorhandene Datei buchkart.txt ist unverändert."),
                            result);
}

// --- reports and printing -------------------------------------------------

void warnungBerichtNichtGeschrieben(QWidget *parent, const QString &fileName,
                                    const textio::WriteResult &result)
{
    warnungNichtGeschrieben(parent,
                            QStringLiteral("%1 konnte nicht geschrieben werden.\n"
                                           "Eine schon vorhandene Datei ist unverändert.")
                                .arg(fileName),
                            result);
}

void warnungKeinDrucker(QWidget *parent)
{
    warnung(parent, QStringLiteral("Es konnte kein Drucker benutzt werden.\n"
                                   "Es ist kein Standarddrucker eingerichtet, oder der "
                                   "Druckdienst l\u00e4uft nicht. Es wurde nichts gedruckt."));
}

void warnungDruckAbgelehnt(QWidget *parent, const QString &printerName)
{
    warnung(parent, QStringLiteral("Es konnte kein Drucker benutzt werden.\n"
                                   "Der Standarddrucker \u201e%1\u201c hat den Druckauftrag "
                                   "nicht angenommen. Es wurde nichts gedruckt.")
                        .arg(printerName));
}

// --- viewer ---------------------------------------------------------------

void hinweisTextFehlt(QWidget *parent)
{
    nurOk(parent, QMessageBox::NoIcon, QStringLiteral("liesmich.txt fehlt"));
}

// The librarian's own catalogue folder
void warnungKatalogordner(QWidget *parent, const QString &folder, const QString &reason)
{
    warnung(parent, QStringLiteral("Der Katalogordner %1 lässt sich nicht anlegen: %2.\n"
                                   "Das Programm wird beendet.")
                        .arg(folder, reason));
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
