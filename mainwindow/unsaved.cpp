#include "mainwindow/unsaved.h"

#include "mainwindow/frmbiblio.h"

namespace {

QList<Row> records(const Module1 &m)
{
    const int count = qBound(0, int(m.anzahl), maxRecords);
    return QList<Row>(m.bestand.begin() + 1, m.bestand.begin() + 1 + count);
}

} // namespace

void markModified(FrmBiblio &w)
{
    w.setWindowModified(true);
}

void markSaved(FrmBiblio &w)
{
    w.setWindowModified(false);
}

bool isModified(const FrmBiblio &w)
{
    return w.isWindowModified();
}

// Rows share their texts, so the copy costs a reference count a field.
CatalogueWatch::CatalogueWatch(FrmBiblio &w) : m_window(w), m_records(records(w.m)) {}

CatalogueWatch::~CatalogueWatch()
{
    if (records(m_window.m) != m_records)
        markModified(m_window);
}
