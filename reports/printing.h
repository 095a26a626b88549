#pragma once
// The printed index card and the two book lists. The commands see the
// printer as a text device with four operations; what paper, face and
// margins it uses is the printer's business (painting/pageprinter.h).

#include "catalogue/catalogue.h"
#include "textio/printlist.h"

namespace reports {

class TextPrinter {
public:
    virtual ~TextPrinter() = default;
    virtual void setFontSize(int points) = 0;
    virtual void setBold(bool bold) = 0;
    virtual void print(const textio::PrintList &list) = 0;
    // Hands the pages printed since the last end to the printer.
    virtual void endDoc() = 0;
};

// The 70 characters over the lending entries of a card.
inline const QString lendingHeader = QStringLiteral(
    "Ausgeliehen: Datum / Name                         Zur\u00fcck: Datum / Name");

// "Karte drucken": the card of row lfd as the table holds it, in 12 points.
void printCard(const catalogue::Catalogue &m, int lfd, TextPrinter &printer);

enum class ListKind { Alle, Fehlende };

// "Liste drucken Alle" / "Liste drucken Fehlende": one line a record (for
// Fehlende only those whose Kz is empty), numbered from 1, in 10 points.
// lfd is not used.
void printList(const catalogue::Catalogue &m, TextPrinter &printer, ListKind kind);

} // namespace reports
