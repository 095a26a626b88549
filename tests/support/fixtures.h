#pragma once
// Small helpers shared by the tests: files in the working directory and
// catalogues written down as rows.

#include "catalogue/module1.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace fixtures {

// Windows-1252 bytes of a text written here in UTF-8 source.
QByteArray cp1252(const QString &text);

QByteArray readBytes(const QString &name);
void writeBytes(const QString &name, const QByteArray &bytes);

// Fills rows 1 to n with the given records (five fields each) and sets anzahl.
void setRecords(Module1 &m, const QList<QStringList> &records);

// n records "Autor k", "Titel k", "A-00k", "19xx", "S" and so on.
void fillNumbered(Module1 &m, int n);

// The data file's bytes for the given records, written independently of the
// program's own writer: each field, CR LF.
QByteArray dataFileBytes(const QList<QStringList> &records);

} // namespace fixtures
