#pragma once
// What a screen reader gets from the program's line edits: their text by
// characters, words, sentences and lines at any offset, the end of the
// text included, and the text attributes over the whole text.
//
// Qt's own answer for a word or sentence at the end of a line edit's text
// never returns, and it reports every attribute run as empty, so that a
// reader that builds its speech from the runs drops the last letter.

#include <QAccessible>
#include <QString>

class QObject;

namespace mainwindow {

// The piece of `text` of the given boundary type that stands at `offset`
// (step 0), or the one before (-1) or after (+1) it, with its start and end.
// At the end of the text the piece at the offset is the last one, except
// for characters: after the last character there is none. Before the first
// piece and after the last the answer is empty, at 0 or at the end; an
// offset outside 0 to the length gets an empty answer at -1.
QString fieldPiece(const QString &text, int offset, QAccessible::TextBoundaryType type, int step,
                   int *start, int *end);

// Gives every line edit made from now on the interface above. Called before
// the first is made: an interface, once asked for, stays with its control.
void installFieldAccess();

} // namespace mainwindow
