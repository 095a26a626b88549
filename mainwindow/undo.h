#pragma once
// Taking back and making again the changes of the catalogue: Ctrl+Z and
// Ctrl+Y (or Ctrl+Shift+Z). Each change is one step: an edit written back
// into a record, "Neu-Eintrag", "Eintrag löschen", a "Sortieren" that moved
// a row, and "Excel Import .csv". The command makes its change as it always
// did and then hands the step here; Ctrl+Z puts the table back as it was
// before, shows the record the step concerns (row 0 where there is none)
// and says what was taken back.
//
// In an edit field with typing of its own to take back, Ctrl+Z takes that
// back first, as in any field; only once the field has nothing left does it
// take back a step of the catalogue. What is typed but not written back is
// dropped when a step shows its record, as with any command that shows
// another record without writing the fields back.
//
// The steps know which of them is the catalogue as the data file holds it
// (read at start or saved): back there, the title loses its "*".

#include "catalogue/catalogue.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUndoStack>

#include <vector>

namespace mainwindow {

struct Parts;

class UndoSteps : public QObject {
public:
    // So many steps are kept; the oldest goes when another comes.
    static constexpr int keptSteps = 100;

    explicit UndoSteps(Parts &w);

    // The keys, on the window and on each of its line edits.
    void watchKeys();

    void undo();
    void redo();
    const QUndoStack &stack() const { return m_stack; }

    // The catalogue is what the data file holds: read, or saved just now.
    void saved();
    // No step leads back to what the data file holds: a save wrote the
    // catalogue as it was when the save began, and it changed while the
    // save ran; or a recovery copy was taken over.
    void awayFromFile();

    // The steps, each handed over right after its command changed the
    // table, with what the command changed as it was before.
    // Row `row` (a record) got new texts.
    void edited(int row, const catalogue::Row &before);
    // A record was added after the last one; lfd and rows 0 and anzahl as
    // they were before.
    void added(qint16 lfdBefore, const catalogue::Row &rowZeroBefore, const catalogue::Row &rowBefore);
    // Record `row` was deleted; lblAnzahl showed `countShown` before.
    void deleted(int row, const catalogue::Row &record, const QString &countShown);
    // The records were sorted by field `feld`: row r holds what row from[r]
    // held (sortCatalogue). A step only when a record changed its row.
    void sorted(int feld, const std::vector<int> &from);
    // The records were imported; `rows` is rows 1 to 2000 as they were.
    void imported(QList<catalogue::Row> rows, qint16 anzahlBefore, const QString &countShown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void push(QUndoCommand *step);
    void afterStep();

    Parts &m_window;
    QUndoStack m_stack;
};

} // namespace mainwindow
