// Spreadsheet import and export.

#include "exchange/export.h"
#include "exchange/import.h"
#include "mainwindow/boxes.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"

#include <QMessageBox>
#include <QStringList>

// Replaces the catalogue in memory with "buchkart.csv". The data file is
// written only by "Datei speichern"; the edit fields and the shelf counts
// are left alone. Whatever goes wrong, the user gets the same one box and
// the catalogue stays as it was.
void cmdImportClick(FrmBiblio &w)
{
    Module1 &m = w.m;
    if (importFile(m, importFileName) != ImportStatus::Ok) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Warnung"),
                        QStringLiteral("buchkart.csv fehlt, Excel-Import nicht möglich"),
                        QMessageBox::Ok, &w);
        box.exec();
        return;
    }
    const QString count = QString::number(m.anzahl);
    w.mAnzahl->setText(count);
    w.lblAnzahl->setText(count);
}

// Writes the catalogue as it stands in the table; edits not yet written
// back from the edit fields are not part of it.
void cmdExportClick(FrmBiblio &w)
{
    QList<int> lossy;
    const textio::WriteResult written = exportFile(w.m, exportFileName, &lossy);
    if (!written) {
        warnungNichtGeschrieben(&w, QStringLiteral("buchkart.txt konnte nicht geschrieben werden.\n"
                                                   "Eine vorhandene Datei buchkart.txt ist unverändert."),
                                written);
        return;
    }
    warnungErsetzt(&w, exportFileName, lossy);
}
