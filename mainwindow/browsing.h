#pragma once
// Where the librarian stands in the catalogue: the row the window shows and
// what the search boxes and the sort options hold. None of it is saved.

#include <QString>
#include <QtGlobal>

namespace mainwindow {

struct Browsing {
    qint16 lfd = 0;    // current row; 0 means no record is current
    qint16 nrSuch = 0; // running number typed into txtNrsuch
    QString suchText;  // txtSuchen in search form (lower case)
    int sortFeld = 0;  // the field chosen by an option, 1 to 5; 0 until one is
};

} // namespace mainwindow
