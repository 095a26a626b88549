#include "mainwindow/unsaved.h"

#include "catalogue/records.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/parts.h"
#include "mainwindow/recovery.h"
#include "mainwindow/undo.h"

using catalogue::Row;
using catalogue::fieldCount;
using catalogue::maxRecords;
using catalogue::storableLine;

namespace mainwindow {

void markModified(Parts &w)
{
    w.catalogueChanged = true;
    ++w.catalogueRevision;
    refreshModified(w);
}

void markSaved(Parts &w)
{
    w.catalogueChanged = false;
    w.undo->saved();
    refreshModified(w);
}

void markSavedEarlierState(Parts &w)
{
    w.undo->savedEarlierState();
    refreshModified(w);
}

bool isModified(const Parts &w)
{
    return w.window.isWindowModified();
}

bool fieldsDiffer(const Parts &w)
{
    const Row &row = w.m.bestand[size_t(qBound(0, int(w.m.lfd), maxRecords))];
    for (int f = 1; f <= fieldCount; ++f)
        if (storableLine(w.ui.edit(f)->text()) != row[f])
            return true;
    return false;
}

bool differsFromSaved(const Parts &w)
{
    // Text kept at row 0 (a full catalogue has no room for it) is in no
    // file: unsaved while it is shown there, though the fields match it.
    return w.catalogueChanged || fieldsDiffer(w) || (w.m.lfd == 0 && catalogue::rowZeroHasText(w.m));
}

void refreshModified(Parts &w)
{
    w.window.setWindowModified(differsFromSaved(w));
    w.recovery->changed();
}

FieldsRefill::FieldsRefill(Parts &w) : m_window(w)
{
    m_window.refillingFields = true;
}

FieldsRefill::~FieldsRefill()
{
    // Each field shows the start of its new text: a line edit given a text
    // leaves its cursor at the end, and a long title would show its tail.
    for (int f = 1; f <= fieldCount; ++f)
        m_window.ui.edit(f)->setCursorPosition(0);
    m_window.refillingFields = false;
    refreshModified(m_window);
}

} // namespace mainwindow
