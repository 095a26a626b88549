#pragma once
// Small helpers shared by the tests: a working folder of their own (and the
// base class that gives one to each test function), files in it, and
// catalogues written down as rows.

#include "catalogue/catalogue.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace fixtures {

// A new empty folder made the working directory for as long as this lives;
// then the system's temporary folder is the working directory (unless a
// newer one took over) and the folder is removed with all it holds.
class WorkingFolder {
public:
    WorkingFolder();
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

    // False when the folder could not be made or entered.
    bool isValid() const { return m_entered; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_entered = false;
};

// The base of the tests: each test function runs in a new empty
// WorkingFolder of its own. A test class derives from FolderTest; one that
// needs more before or after each function declares its own init() or
// cleanup() and calls these.
class FolderTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<WorkingFolder> m_folder;

protected slots:
    void init()
    {
        m_folder = std::make_unique<WorkingFolder>();
        QVERIFY(m_folder->isValid());
    }
    void cleanup() { m_folder.reset(); }
};

// Three books as the data file holds them, umlauts and an empty shelf code
// included: the catalogue most window tests start on.
QList<QStringList> threeBooks();

// The first of them and a second book, "Okonkwo, Lisa": the catalogue
// of the tests that change the file behind the program's back.
QList<QStringList> twoBooks();

// n records "Autor k", "Titel k", "A-00k", "19xx", "S" (no code for every
// third), as rows.
QList<QStringList> numberedRecords(int n);

// Windows-1252 bytes of a text written here in UTF-8 source.
QByteArray cp1252(const QString &text);

QByteArray readBytes(const QString &name);
void writeBytes(const QString &name, const QByteArray &bytes);

// Fills rows 1 to n with the given records (five fields each) and sets anzahl.
void setRecords(catalogue::Catalogue &m, const QList<QStringList> &records);

// The same numbered records in rows 1 to n of the table; sets anzahl.
void fillNumbered(catalogue::Catalogue &m, int n);

// The data file's bytes for the given records, written independently of the
// program's own writer: each field, CR LF.
QByteArray dataFileBytes(const QList<QStringList> &records);

} // namespace fixtures
