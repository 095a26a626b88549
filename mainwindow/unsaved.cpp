#include "mainwindow/unsaved.h"

#include "catalogue/records.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/parts.h"
#include "mainwindow/recovery.h"
#include "mainwindow/undo.h"

using catalogue::Row;
using catalogue::fieldCount;

namespace mainwindow {

void markSaved(Parts &w)
{
    w.undo->saved();
    refreshModified(w);
}

void markSavedEarlierState(Parts &w)
{
    w.undo->awayFromFile();
    refreshModified(w);
}

Row shownFields(const Parts &w)
{
    Row fields;
    for (int f = 1; f <= fieldCount; ++f)
        fields[f] = w.ui.edit(f)->text();
    return fields;
}

bool differsFromSaved(const Parts &w)
{
    return w.dataFile.unsaved(w.m, w.browsing.lfd, shownFields(w));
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
