#include "reports/printing.h"

using catalogue::Autor;
using catalogue::Jahr;
using catalogue::Kz;
using catalogue::Catalogue;
using catalogue::Nr;
using catalogue::Row;
using catalogue::Titel;
using catalogue::maxRecords;

namespace reports {

using textio::KeepOpen;
using textio::Number;
using textio::PrintList;
using textio::Tab;

void printCard(const Catalogue &m, int lfd, TextPrinter &printer)
{
    // lfd names a row of the table whenever a command runs; a value outside
    // it would read memory that is no row, so such a card is not printed.
    if (lfd < 0 || lfd > maxRecords)
        return;
    const Row &row = m.row(lfd);

    printer.setFontSize(12);
    // The semicolon keeps the line open: Jahr and Nr go on Autor's line
    // unless Autor reaches past column 57.
    printer.print(PrintList() << Tab{2} << row[Autor] << KeepOpen{});
    printer.print(PrintList() << Tab{57} << row[Jahr] << u"    " << row[Nr]);
    printer.print(PrintList() << Tab{2} << row[Titel]);
    printer.print(PrintList());
    printer.print(PrintList() << Tab{5} << lendingHeader);
    printer.print(PrintList() << Tab{2} << QString(94, u'-'));
    printer.endDoc();
}

void printList(const Catalogue &m, TextPrinter &printer, ListKind kind)
{
    printer.setFontSize(10);
    printer.setBold(false);

    const int last = qBound(0, int(m.anzahl()), maxRecords);
    int laufend = 0;
    for (int r = 1; r <= last; ++r) {
        const Row &row = m.row(r);
        // Only a Kz that is exactly empty marks a missing book; blanks are
        // a shelf code like any other.
        if (kind == ListKind::Fehlende && !row[Kz].isEmpty())
            continue;
        ++laufend;
        PrintList line;
        line << Tab{3} << Number{laufend} << Tab{12} << row[Nr] << u"  " << Tab{27} << row[Autor]
             << u"  " << Tab{60} << row[Titel] << u"  " << Tab{110} << row[Jahr];
        if (kind == ListKind::Alle)
            line << u"  " << Tab{122} << row[Kz];
        printer.print(line);
    }
    printer.endDoc();
}

} // namespace reports
