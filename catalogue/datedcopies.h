#pragma once
// Dated copies of the catalogue: every save keeps the file it replaces in
// the folder "Sicherungen" beside it, as buchkart-JJJJ-MM-TT-hhmmss.dat, so
// that a wrong import saved twice still leaves the catalogue of last week.
// The copies of the last 20 saves are kept, and besides them the last copy
// of each of the last 30 days; only files of that name pattern are ever
// removed. The folder is entered only where it is a folder of the user's
// own (no link is followed), and neither it nor a copy is more open to
// others than the catalogue.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace catalogue {

inline const QString datedCopiesFolderName = QStringLiteral("Sicherungen");
constexpr int keptSaves = 20;
constexpr int keptDays = 30;

// "buchkart-2027-01-02-081500.dat" for a save at that local time.
QString datedCopyName(const QDateTime &when);
// Whether `name` is such a copy's name; its day in `day`.
bool isDatedCopyName(const QString &name, QDate *day = nullptr);
// Of the copies named, those to remove on `today`: all but the newest
// keptSaves and the newest of each of the keptDays days up to today.
// Names of any other pattern are never listed.
QStringList datedCopiesToRemove(const QStringList &names, const QDate &today);

struct DatedCopyResult {
    enum Status {
        Kept,      // the copy is there (or one of the same second already was)
        NoFile,    // there was no file to keep
        NotFolder, // something other than a folder of the user's own stands at the name
        NoFolder,  // there is none, and the working folder takes no new one, as it
                   // takes no buchkart.bak either: nothing to say
        Failed,    // the folder or the copy could not be made (errnum, path)
    };
    Status status = NoFile;
    int errnum = 0;
    QString path; // absolute: the folder or the copy the failure concerns
};

// The dated copy of one save, in two steps: begin() copies the file
// `source` names (following its links, as a save does) into `folder` of the
// working folder as a temporary file, synced, before the save replaces it;
// keep(), once the save has succeeded, gives it its dated name and removes
// the copies no longer kept. A save that fails leaves nothing of its copy
// (the destructor removes it, and the folder where this copy made it). The
// folder, where it is made here, and the copy are no more open to others
// than the file copied.
class DatedCopy {
public:
    DatedCopy() = default;
    static DatedCopy begin(const QString &source, const QDateTime &when,
                           const QString &folder = datedCopiesFolderName);
    DatedCopyResult keep();
    ~DatedCopy();
    DatedCopy(DatedCopy &&other) noexcept;
    DatedCopy &operator=(DatedCopy &&other) noexcept;
    DatedCopy(const DatedCopy &) = delete;
    DatedCopy &operator=(const DatedCopy &) = delete;

private:
    void discard();
    DatedCopyResult m_result;
    int m_dirFd = -1;
    bool m_madeFolder = false;
    QString m_folder;
    QString m_name;
    QDate m_today;
};

} // namespace catalogue
