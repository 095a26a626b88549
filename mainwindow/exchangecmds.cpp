// Spreadsheet import and export.

#include "exchange/export.h"
#include "exchange/import.h"
#include "mainwindow/screenreader.h"
#include "mainwindow/sentences.h"
#include "gui/boxes.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/parts.h"
#include "mainwindow/undo.h"

#include <QFileInfo>
#include <QStringList>

using catalogue::Catalogue;
using catalogue::exportFileName;
using catalogue::importFileName;
using exchange::ImportStatus;
using exchange::exportFile;
using exchange::importFile;

namespace mainwindow {

// Replaces the catalogue in memory with "buchkart.csv". The data file is
// written only by "Datei speichern"; the shelf counts are left alone. The
// window then shows row 0: the record it showed is gone, and an edit typed
// there would land in row 0 at the next step anyway. What was typed at row 0
// stays there. Whatever goes wrong, the catalogue and the window stay as
// they were and the box says why, and in which line.
void cmdImportClick(Parts &w)
{
    Catalogue &m = w.m;
    const bool atRowZero = w.browsing.lfd == 0;
    // What the import may overwrite, for Ctrl+Z: the texts are shared, so
    // the copy costs a reference count a field.
    QList<catalogue::Row> rows;
    rows.reserve(catalogue::maxRecords);
    for (int r = 1; r <= catalogue::maxRecords; ++r)
        rows << m.row(r);
    const qint16 anzahl = m.anzahl();
    int line = 0, errnum = 0;
    const QString path = QFileInfo(importFileName).absoluteFilePath();
    switch (importFile(m, importFileName, &line, &errnum)) {
    case ImportStatus::Ok:
        break;
    case ImportStatus::Missing:
        gui::warnungImportFehlt(&w.window, path);
        return;
    case ImportStatus::Unreadable:
        gui::warnungImport(&w.window, gui::grundNichtLesbar(errnum), path);
        return;
    case ImportStatus::ShortLine:
        gui::warnungImport(&w.window, gui::grundZeileZuKurz(line), path);
        return;
    case ImportStatus::NoLine:
        gui::warnungImport(&w.window, gui::grundKeineZeile(), path);
        return;
    case ImportStatus::TooManyLines:
        gui::warnungImport(&w.window, gui::grundZuVieleZeilen(), path);
        return;
    case ImportStatus::TooLarge:
        gui::warnungImport(&w.window, gui::grundZuGross(), path);
        return;
    }
    w.browsing.lfd = 0;
    w.undo->imported(std::move(rows), anzahl, w.ui.lblAnzahl->text());
    if (atRowZero)
        geaendert(w);
    const QString count = QString::number(m.anzahl());
    w.ui.lblAnzahl->setText(count);
    anzeigen(w);
    w.announcer.announce(ansageImportiert(m.anzahl()));
}

// Writes the catalogue as it stands in the table; edits not yet written
// back from the edit fields are not part of it.
void cmdExportClick(Parts &w)
{
    QList<int> lossy;
    const textio::WriteResult written = exportFile(w.m, exportFileName, &lossy);
    if (!written) {
        gui::warnungExportNichtGeschrieben(&w.window, written);
        return;
    }
    gui::warnungNachDemSchreiben(&w.window, exportFileName, written);
    gui::warnungErsetzt(&w.window, exportFileName, lossy);
    w.announcer.announce(ansageExportiert(w.m.anzahl(), exportFileName));
}

} // namespace mainwindow
