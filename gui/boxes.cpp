/*
 * Builds the program's German message boxes and turns the user's answers into values the caller
 * can act on. Plain messages end in warnung, or in nurOk where another icon is wanted, and yes/no
 * questions end in frage; these and the two three-way boxes all run through execute. Functions
 * that take a StartupWarnings open nothing themselves but queue their text through
 * warnungNachStart, and those that return a QString only build a text. No state is kept between
 * calls and no data file is touched, so carrying out what a text announces is left to the caller.
 */
#include "gui/boxes.h"
#include "gui/startupwarnings.h"

#include "catalogue/datafile.h"
#include "catalogue/filenames.h"
#include "catalogue/catalogue.h"
#include "exchange/import.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QStringList>

#include <cerrno>

#include "textio/oserror.h"
#include "textio/savelock.h"

using catalogue::backupFileName;
using catalogue::dataFileName;
using catalogue::exportFileName;
using catalogue::fieldCount;
using catalogue::importFileName;
using catalogue::maxLoadBytes;
using catalogue::maxRecords;
using exchange::maxImportBytes;

namespace gui {

namespace {

// Limits in the boxes' own unit: "16 MB" for 16 MiB.
qint64 megabytes(qint64 bytes)
{
    // The division drops any remainder: 16777216 bytes give 16, but one and a half MiB would give
    // 1. The figure shown is exact only while the limits are whole MiB.
    return bytes / (1024 * 1024);
}

// While a box is open, key presses that the system repeats because a key is
// held go nowhere in it: a Return held on "Eintrag löschen" opens the
// question with its first press, and its repeats would answer it. Only a key
// pressed anew answers a box.
class HeldKeysIgnored : public QObject {
public:
    // The filter sits on the application, not on the box, because key events go to the focused
    // child, usually a button, and a filter on the box alone would not see them. The destructor
    // takes it off again, so it works only as long as this object lives. The box is held by
    // reference and must outlive it.
    explicit HeldKeysIgnored(QMessageBox &box) : m_box(box) { qApp->installEventFilter(this); }
    ~HeldKeysIgnored() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Mouse, focus, paint and other events pass untouched. Releases are checked as well as
        // presses, since on some platforms a held key arrives as pairs of both, each marked as a
        // repeat.
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
            return false;
        // The cast is valid only because the type test above has let nothing but key events
        // through. A first press is not marked as a repeat and so still reaches its button.
        if (!static_cast<QKeyEvent *>(event)->isAutoRepeat())
            return false;
        // The application's filter sees objects that are no widgets too, such as the native
        // window's object. For these the cast gives null and the event goes on; it is caught when
        // it is handed to a widget.
        auto *widget = qobject_cast<QWidget *>(watched);
        // Returning true swallows the event. The test on window() covers the box and the buttons
        // inside it, while repeats meant for other windows are left alone.
        return widget && widget->window() == &m_box;
    }

private:
    QMessageBox &m_box;
};

// Every box must be run through here and not by its own exec(), or a held key could answer it. The
// result is the standard button that was chosen, as an int.
int execute(QMessageBox &box)
{
    // The object needs a name: an unnamed temporary would be destroyed at the end of this
    // statement and its filter removed before the box opens. It is destroyed after exec() has
    // returned.
    const HeldKeysIgnored held(box);
    return box.exec();
}

// A box with only "OK" and the given icon.
void nurOk(QWidget *parent, QMessageBox::Icon icon, const QString &text)
{
    // The title is the same for each icon, so it does not tell a warning from a mere notice; only
    // the icon and the text do.
    QMessageBox box(icon, QStringLiteral("Warnung"), text, QMessageBox::Ok, parent);
    execute(box);
}

} // namespace

// --- the two kinds of box all others are -------------------------------------

void warnung(QWidget *parent, const QString &text)
{
    nurOk(parent, QMessageBox::Warning, text);
}

// True only for "Yes". Escape and the frame's close button count as "No" here, because Qt takes
// the only button with a No role as the escape button. The preselected button decides what a bare
// Return does, so callers pass No where a hasty Yes would cost data.
bool frage(QWidget *parent, const QString &text, QMessageBox::StandardButton preselected)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Warnung"), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(preselected);
    return execute(box) == QMessageBox::Yes;
}

// --- reading buchkart.dat at start, and the save's questions after it --------

void warnungDatenUnlesbar(StartupWarnings &start, const QString &path, int errnum)
{
    // The arg() call belongs to the literal alone, and the path and reason are joined on
    // afterwards, so a percent sign in the path is not taken for a place marker. The reason is
    // worked out now from the number passed in, not when the box opens later, when errno may have
    // changed.
    warnungNachStart(start, QStringLiteral("Die Datei %1 ist vorhanden, lässt sich aber nicht lesen.\n"
                                            "Das Programm beginnt mit einem leeren Katalog; "
                                            "die Datei bleibt unverändert.\n")
                                     .arg(dataFileName)
                                 + dateiUndGrund(path, errnum));
}

// Words a line count so that it fits in the middle of a sentence: 1 gives "eine Zeile", 7 gives "7
// Zeilen", and 0 gives "0 Zeilen".
static QString zeilen(qsizetype lines)
{
    return lines == 1 ? QStringLiteral("eine Zeile") : QStringLiteral("%1 Zeilen").arg(lines);
}

// Queued for after the start. The promise in its last sentence, to ask before saving, is kept only
// if the caller remembers the state and later asks with frageKeineGanzenEintraege, giving it the
// same line count.
void warnungKeineGanzenEintraege(StartupWarnings &start, qsizetype lines)
{
    // Where a line is missing or one too many is not known: from there on
    // every field is one place off.
    warnungNachStart(start, QStringLiteral("%2 hat %1; das sind keine ganzen Einträge zu je %3 Zeilen.\n"
                                            "Ab einer Stelle können die Felder der Einträge verschoben sein. "
                                            "Die fehlenden Felder des letzten Eintrags wurden leer ergänzt.\n"
                                            "Vor dem Speichern wird nachgefragt.")
                                 .arg(zeilen(lines), dataFileName, QString::number(fieldCount)));
}

// Only reports a reading that has already been done: the caller must have taken each CR CR LF as
// one line end before this text is true. The file itself still holds the doubled ends until the
// next save.
void warnungDoppelteZeilenenden(StartupWarnings &start, const QString &path)
{
    // Read line by line, such a file has an empty line after each one, and
    // every book would be taken apart into two.
    warnungNachStart(start, QStringLiteral("In %1 endet jede Zeile mit CR CR LF statt mit CR LF, wie es eine "
                                            "doppelte Umwandlung in Windows-Zeilenenden hinterlässt.\n"
                                            "Jedes CR CR LF wurde als ein Zeilenende gelesen; "
                                            "beim nächsten Speichern wird die Datei mit CR LF geschrieben.\n"
                                            "Datei: %2")
                                 .arg(dataFileName, path));
}

// The counterpart at saving time to warnungKeineGanzenEintraege. It returns the text and opens no
// box, in the form that frageVorDemSpeichern takes as its question.
QString frageKeineGanzenEintraege(qsizetype lines)
{
    return QStringLiteral("%2 hatte beim Start %1, keine ganzen Einträge zu je %3 Zeilen; "
                          "die Einträge können verschoben sein.\n"
                          "Soll die Datei trotzdem durch den angezeigten Katalog ersetzt werden?")
        .arg(zeilen(lines), dataFileName, QString::number(fieldCount));
}

// Belongs to a start at which warnungDatenUnlesbar was due: the catalogue then began empty, so
// saving would replace a file whose content the user has not seen in the program.
QString frageTextUnlesbarErsetzen()
{
    return QStringLiteral("%1 konnte beim Start nicht gelesen werden.\n"
                          "Soll die Datei jetzt durch den angezeigten Katalog ersetzt werden?")
        .arg(dataFileName);
}

// --- saving buchkart.dat, and what is said after writing any file ------------

bool frageVorDemSpeichern(QWidget *parent, const QString &question)
{
    // "No" is preselected because "Yes" overwrites data that may exist nowhere else. Return
    // pressed without reading, and Escape as well, leave the file as it is.
    return frage(parent, question, QMessageBox::No);
}

// What a failed write left of the file: the old file whole (`unchanged`),
// or, when it was rewritten in place, a file half written or one whose
// new text the system could not confirm to be on the disk.
static QString nichtGeschrieben(const QString &fileName, const textio::WriteResult &result,
                                const QString &unchanged, const QString &kept)
{
    // Damage is tested before the sync step, so a result that shows both is reported as damaged,
    // the graver of the two. Both tests need inPlace: without it the old file was never written
    // over, and the text falls through to `unchanged`.
    if (result.inPlace && result.damaged)
        return QStringLiteral("%1 konnte nicht vollständig geschrieben werden und ist jetzt beschädigt.\n")
                   .arg(fileName)
            + kept;
    // Here the new text was written in full and only its confirmation failed, so the file is not
    // called damaged. The caller's advice in `kept` is still added, since the old content is gone
    // from this file.
    if (result.inPlace && result.step == textio::WriteStep::Sync)
        return QStringLiteral("%1 wurde neu geschrieben, aber das System konnte nicht bestätigen, "
                              "dass die Datei sicher auf dem Datenträger angekommen ist.\n")
                   .arg(fileName)
            + kept;
    // Reached whenever the write was not in place, and also for an in-place write that failed
    // before it harmed anything. `kept` is then dropped, as the old file itself is still there.
    return unchanged;
}

// For a save that failed. The message is put together from what happened to the file, what the
// user can fall back on, and the path with the system's reason, which warnungNichtGeschrieben
// adds.
void warnungNichtGespeichert(QWidget *parent, const textio::WriteResult &result)
{
    // Built in every case but shown only when nichtGeschrieben finds the file damaged or
    // unconfirmed. Without a kept backup the text must not point to one: the catalogue in memory
    // is then the copy to save again.
    const QString kept = result.backupKept
        ? QStringLiteral("Der Katalog vom letzten Speichern ist in %1 erhalten; "
                         "der Katalog im Programm ist vollständig. Bitte erneut speichern.")
              .arg(backupFileName)
        : QStringLiteral("Es gibt keine Sicherung %1; der Katalog im Programm ist "
                         "vollständig. Bitte erneut speichern.")
              .arg(backupFileName);
    warnungNichtGeschrieben(parent,
                            nichtGeschrieben(dataFileName, result,
                                             QStringLiteral("%1 konnte nicht gespeichert werden.\n"
                                                            "Die bisherige Datei ist unverändert.")
                                                 .arg(dataFileName),
                                             kept),
                            result);
}

// For a write that succeeded but left something undone. The two tests are independent: a result
// with both numbers set shows two boxes one after the other, and one with both at 0 shows none, so
// this can be called after each successful write.
void warnungNachDemSchreiben(QWidget *parent, const QString &fileName, const textio::WriteResult &result)
{
    // A stale backup gets a sentence of its own, because a user who finds the file there would
    // otherwise take it for the state just replaced. The path and reason are those of the backup,
    // not of the file saved.
    if (result.backupErrnum != 0)
        warnung(parent, QStringLiteral("%1 wurde gespeichert, aber es wurde keine Sicherung "
                                       "%2 aufbewahrt.\n")
                            .arg(fileName, backupFileName)
                    + (result.backupStale
                           ? QStringLiteral("Die vorhandene %1 ist älter: Sie enthält nicht den Katalog "
                                            "von vor diesem Speichern.\n")
                                 .arg(backupFileName)
                           : QString())
                    + dateiUndGrund(result.backupPath, result.backupErrnum));
    // The file is written, but its entry in the folder may not have reached the disk. The path
    // named is therefore the folder's, under "Ordner", which is why dateiUndGrund with its "Datei"
    // is not used.
    if (result.folderSyncErrnum != 0)
        warnung(parent, QStringLiteral("%1 wurde gespeichert, ist aber womöglich noch nicht sicher "
                                       "auf dem Datenträger: Der Ordner ließ sich nicht auf den "
                                       "Datenträger schreiben.\nOrdner: %2\nGrund: %3")
                            .arg(fileName, result.folderPath, textio::systemReason(result.folderSyncErrnum)));
}

// For a save that worked while the dated copy of the replaced file did not. A status other than
// NotFolder and Failed shows nothing, so the result can be passed on without a test.
void warnungKeineDatierteSicherung(QWidget *parent, const catalogue::DatedCopyResult &result)
{
    using catalogue::DatedCopyResult;
    // The opening all three messages share. It is complete before the rest is joined on, so the %1
    // in the later pieces is filled from their own arg() calls and cannot clash with it.
    const QString first = QStringLiteral("%1 wurde gespeichert, aber die ersetzte Datei wurde nicht als "
                                         "datierte Sicherung im Ordner „%2“ aufbewahrt.\n")
                              .arg(dataFileName, catalogue::datedCopiesFolderName);
    // NotFolder has no system reason to show, as no call failed: something else stands under the
    // folder's name. With Failed, the end of the path tells whether the folder itself or a file in
    // it was the trouble, and so whether "Ordner" or "Datei" is right. The slash in that test
    // keeps out a file whose name merely ends in the folder's name.
    if (result.status == DatedCopyResult::NotFolder)
        warnung(parent, first
                            + QStringLiteral("An seiner Stelle steht kein eigener Ordner, sondern ein "
                                             "Verweis, eine Datei oder der Ordner eines anderen "
                                             "Benutzers; er bleibt unverändert, und ihm wird nicht "
                                             "gefolgt.\nOrt: %1")
                                  .arg(result.path));
    else if (result.status == DatedCopyResult::Failed && result.path.endsWith(u'/' + catalogue::datedCopiesFolderName))
        warnung(parent, first + QStringLiteral("Ordner: %1\nGrund: %2").arg(result.path, textio::systemReason(result.errnum)));
    else if (result.status == DatedCopyResult::Failed)
        warnung(parent, first + dateiUndGrund(result.path, result.errnum));
}

// Asks what becomes of typed text that belongs to no record, before a save. `row` is shown as
// given, so it must already be the number the new record would get. Both "Ja" and "Nein" let the
// save go on; only Abbrechen stops it.
ZeileNull frageZeileNullAufnehmen(QWidget *parent, int row)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Warnung"),
                    QStringLiteral("In den Feldern steht Text, der zu keinem Eintrag gehört.\n"
                                   "Soll er vor dem Speichern als neuer Eintrag %1 angefügt werden?\n"
                                   "Bei „Nein“ wird der Text verworfen, bei „Abbrechen“ wird nichts "
                                   "gespeichert, und der Text bleibt stehen.")
                        .arg(row),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Yes);
    // Set by hand so that Escape and the frame's close button do the one thing that neither saves
    // nor discards.
    box.setEscapeButton(QMessageBox::Cancel);
    // An Alt key like "Ja" and "Nein" have.
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("&Abbrechen"));
    // Changing the button's text does not change which standard button it is, so the result can
    // still be compared. Whatever is neither Yes nor No ends as Abbrechen, the answer without
    // consequences.
    switch (execute(box)) {
    case QMessageBox::Yes:
        return ZeileNull::Aufnehmen;
    case QMessageBox::No:
        return ZeileNull::Verwerfen;
    default:
        return ZeileNull::Abbrechen;
    }
}

// Stands in for frageZeileNullAufnehmen when the catalogue has no room: there is nothing to
// choose, so the box only informs. The one arg() call fills both places marked %1.
void warnungZeileNullKeinPlatz(QWidget *parent)
{
    warnung(parent, QStringLiteral("In den Feldern steht Text, der zu keinem Eintrag gehört.\n"
                                   "Der Katalog ist voll: Er fasst höchstens %1 Einträge, der Text "
                                   "kann kein neuer Eintrag werden.\n"
                                   "Der Text bleibt in den Feldern stehen; gespeichert werden die "
                                   "%1 Einträge.")
                        .arg(maxRecords));
}

void warnungSpeichernBesetzt(QWidget *parent, const QString &path)
{
    // waitMs() is in milliseconds and the division is a whole one: 5000 would show 5, 1500 would
    // show 1. Taking the value from SaveLock keeps the text in step with the wait that is really
    // made.
    warnung(parent, QStringLiteral("%3 wurde nicht gespeichert: Ein anderes Fenster oder "
                                   "Programm speichert die Datei gerade und ist in %1 Sekunden "
                                   "nicht fertig geworden.\n"
                                   "Der Katalog hier bleibt, wie er ist; bitte gleich noch einmal "
                                   "speichern.\nDatei: %2")
                        .arg(QString::number(textio::SaveLock::waitMs() / 1000), path, dataFileName));
}

// Lists the records in which characters were replaced by "?". An empty list shows no box, so
// callers need not test first. The numbers are printed as they come, without an offset, and so
// must be the running numbers the user sees.
void warnungErsetzt(QWidget *parent, const QString &fileName, const QList<int> &records)
{
    if (records.isEmpty())
        return;
    // Ten numbers at most: a longer list would make the box taller than
    // the screen.
    constexpr qsizetype shownMax = 10;
    QStringList numbers;
    // The smaller of the two sizes keeps the index inside a short list. With 12 records the loop
    // takes ten, and the text ends in " und 2 weitere"; with exactly ten nothing is added.
    for (qsizetype i = 0; i < qMin(records.size(), shownMax); ++i)
        numbers << QString::number(records[i]);
    QString list = numbers.join(QStringLiteral(", "));
    if (records.size() > shownMax)
        list += QStringLiteral(" und %1 weitere").arg(records.size() - shownMax);
    // Chosen by the full count, not by how many numbers are shown. One record reads "Betroffen:
    // Eintrag 7", two read "Betroffen: Einträge 7, 9".
    const QString which = records.size() == 1 ? QStringLiteral("Eintrag") : QStringLiteral("Einträge");
    warnung(parent, QStringLiteral("Einige Zeichen lassen sich in %1 nicht speichern "
                                   "und wurden dort durch „?“ ersetzt.\n"
                                   "Betroffen: %2 %3")
                        .arg(fileName, which, list));
}

// --- queued at start; buchkart.dat beyond what a catalogue holds -------------

void warnungNachStart(StartupWarnings &start, const QString &text)
{
    // The text is captured by value, because the caller's string is often a temporary that is gone
    // when the queue runs. The window is captured as a pointer, taken now, and must still exist
    // when the box opens. All warnings of the start go through here and so become ordinary warnung
    // boxes.
    start.add([window = &start.window(), text] { warnung(window, text); });
}

// The catalogue starts empty in this case, unlike the two cases below, where the first records
// were loaded.
void warnungDateiZuGross(StartupWarnings &start)
{
    warnungNachStart(start, QStringLiteral("Die Datei %3 ist zu groß für einen Katalog: "
                                            "ihre ersten %1 Einträge umfassen mehr als %2 MB.\n"
                                            "Das Programm beginnt mit einem leeren Katalog; "
                                            "die Datei bleibt unverändert.")
                                 .arg(QString::number(maxRecords), QString::number(megabytes(maxLoadBytes)),
                                      dataFileName));
}

// Used when it is certain that more records follow. The matching question before a save is
// frageNichtAlleGeladen, as saving would write only the records that were loaded.
void warnungZuVieleEintraege(StartupWarnings &start)
{
    // The records after the 2000th are not read, so their number is not
    // known.
    warnungNachStart(start, QStringLiteral("%2 enthält mehr als %1 Einträge.\n"
                                            "Geladen wurden die ersten %1; die weiteren Einträge "
                                            "wurden nicht geladen.")
                                 .arg(QString::number(maxRecords), dataFileName));
}

// Differs from warnungZuVieleEintraege in what is known: after the last loaded record only empty
// lines were found up to the size limit, so the text may not claim that records are missing. Its
// question before a save is frageNichtZuEndeGelesen.
void warnungNichtZuEndeGelesen(StartupWarnings &start)
{
    warnungNachStart(start, QStringLiteral("%2 geht nach dem %1. Eintrag noch weiter: Bis zu den ersten "
                                            "%3 MB folgen nur leere Zeilen, und weiter wurde die Datei nicht "
                                            "gelesen. Ob danach noch Einträge stehen, ist nicht bekannt.\n"
                                            "Geladen wurden die ersten %1 Einträge; die Datei bleibt, wie sie "
                                            "ist. Vor dem Speichern wird nachgefragt.")
                                 .arg(QString::number(maxRecords), dataFileName,
                                      QString::number(megabytes(maxLoadBytes))));
}

// Speaks of "what comes after" in the file and not of further records, since nobody has read that
// part. The limits come from the same constants as in the warning at the start, so both boxes name
// the same figures.
QString frageNichtZuEndeGelesen()
{
    return QStringLiteral("%2 wurde beim Start nur bis %3 MB gelesen; geladen wurden die ersten %1 "
                          "Einträge. Was danach in der Datei steht, geht beim Speichern verloren. "
                          "Trotzdem speichern?")
        .arg(QString::number(maxRecords), dataFileName, QString::number(megabytes(maxLoadBytes)));
}

QString frageNichtAlleGeladen()
{
    return QStringLiteral("Beim Start wurden nur die ersten %1 Einträge aus %2 geladen.\n"
                          "Beim Speichern gehen die weiteren verloren. Trotzdem speichern?")
        .arg(QString::number(maxRecords), dataFileName);
}

// --- spreadsheet import: why it failed ---------------------------------------

// An information without a warning sign, as the import has always shown it.
// Its first line says what is wrong with the file: missing, or there but of
// no use; the next ones why and where.
static void importBox(QWidget *parent, const QString &first, const QString &grund, const QString &path)
{
    // All three parts go into a single arg() call. Filled one after another, a file name or reason
    // containing something like %3 would itself be taken for a place to fill.
    nurOk(parent, QMessageBox::Question, QStringLiteral("%1\n%2\nDatei: %3").arg(first, grund, path));
}

void warnungImportFehlt(QWidget *parent, const QString &path)
{
    importBox(parent, QStringLiteral("%1 fehlt, Excel-Import nicht möglich").arg(importFileName),
              QStringLiteral("Datei nicht gefunden"), path);
}

// `grund` is a finished line of text, such as the grund functions below return. They stay apart
// from the box so that whatever finds the fault can word it without having a window.
void warnungImport(QWidget *parent, const QString &grund, const QString &path)
{
    importBox(parent, QStringLiteral("Excel-Import aus %1 nicht möglich").arg(importFileName), grund, path);
}

QString grundNichtLesbar(int error)
{
    // Takes the system's error number and must get the one saved at the failed call, because later
    // calls may overwrite errno.
    return QStringLiteral("Datei nicht lesbar: ") + textio::systemReason(error);
}

QString grundZeileZuKurz(int line)
{
    // The number is shown unchanged, so the caller has to count from 1 for it to match the line a
    // user sees in an editor or spreadsheet.
    return QStringLiteral("Zeile %1 hat weniger als fünf Felder").arg(line);
}

QString grundKeineZeile()
{
    return QStringLiteral("Die Datei enthält keine Zeile");
}

QString grundZuVieleZeilen()
{
    return QStringLiteral("Mehr als %1 Zeilen").arg(maxRecords);
}

QString grundZuGross()
{
    // Uses the import's own limit, not the one for loading the catalogue, which is a separate
    // constant.
    return QStringLiteral("Datei zu groß: mehr als %1 MB").arg(megabytes(maxImportBytes));
}

// --- records: adding, deleting, going to a running number --------------------

void warnungKatalogVoll(QWidget *parent)
{
    warnung(parent, QStringLiteral("Der Katalog ist voll: Er fasst höchstens %1 Einträge.\n"
                                   "Es wurde kein neuer Eintrag angelegt.")
                        .arg(maxRecords));
}

// Returns true only if the deletion was confirmed; the deletion itself is the caller's.
bool frageLoeschen(QWidget *parent, int lfd, const QString &autor, const QString &titel)
{
    // The book the answer is about, between the warning and the question.
    QString book;
    // With an author A and a title T the line reads "A – T". If just one is filled, joining both
    // gives that one without a stray dash. If both are empty, the running number names the record:
    // "Eintrag 7 ohne Autor und Titel".
    if (!autor.isEmpty() && !titel.isEmpty())
        book = autor + QStringLiteral(" – ") + titel;
    else if (!autor.isEmpty() || !titel.isEmpty())
        book = autor + titel;
    else
        book = QStringLiteral("Eintrag %1 ohne Autor und Titel").arg(lfd);
    // "Yes" is preselected, so a single Return deletes. That is why it matters that execute drops
    // the repeats of the key press that opened the question.
    return frage(parent, QStringLiteral("Achtung - Eintrag wird gelöscht!!!\n%1\nAusführen?").arg(book),
                 QMessageBox::Yes);
}

void warnungLfdUngueltig(QWidget *parent, int highest)
{
    // Both ends are allowed, 0 and `highest`, so the caller's check must accept exactly this range
    // or the text misleads.
    warnung(parent, QStringLiteral("Die laufende Nummer muss eine ganze Zahl von 0 bis %1 sein.")
                        .arg(highest));
}

// --- spreadsheet export ------------------------------------------------------

void warnungExportNichtGeschrieben(QWidget *parent, const textio::WriteResult &result)
{
    // Follows the same pattern as the failed save, but the export is made from the catalogue and
    // can be made again, so the advice is to repeat it and no backup is mentioned.
    warnungNichtGeschrieben(parent,
                            nichtGeschrieben(exportFileName, result,
                                             QStringLiteral("%1 konnte nicht geschrieben werden.\n"
                                                            "Eine vorhandene Datei %1 ist unverändert.")
                                                 .arg(exportFileName),
                                             QStringLiteral("Der Katalog im Programm ist unverändert. "
                                                            "Bitte erneut exportieren.")),
                            result);
}

// --- reports, printing, and a PDF in place of a print ------------------------

void warnungBerichtNichtGeschrieben(QWidget *parent, const QString &fileName,
                                    const textio::WriteResult &result)
{
    // The file name is a parameter here because there is more than one possible report, so the
    // sentence on an existing file stays general.
    warnungNichtGeschrieben(parent,
                            nichtGeschrieben(fileName, result,
                                             QStringLiteral("%1 konnte nicht geschrieben werden.\n"
                                                            "Eine schon vorhandene Datei ist unverändert.")
                                                 .arg(fileName),
                                             QStringLiteral("Bitte die Liste erneut anlegen.")),
                            result);
}

// Three boxes share the same first sentence and differ in how far printing got: no printer at all,
// a printer that refused the job, and a job that could not be started. Each one says that nothing
// was printed, so none of them may be used once pages have gone out.
void warnungKeinDrucker(QWidget *parent)
{
    warnung(parent, QStringLiteral("Es konnte kein Drucker benutzt werden.\n"
                                   "Es ist kein Standarddrucker eingerichtet, oder der "
                                   "Druckdienst l\u00e4uft nicht. Es wurde nichts gedruckt."));
}

void warnungDruckAbgelehnt(QWidget *parent, const QString &printerName)
{
    warnung(parent, QStringLiteral("Es konnte kein Drucker benutzt werden.\n"
                                   "Der Standarddrucker \u201e%1\u201c hat den Druckauftrag "
                                   "nicht angenommen. Es wurde nichts gedruckt.")
                        .arg(printerName));
}

void warnungDruckFehlgeschlagen(QWidget *parent, const QString &printerName)
{
    warnung(parent, QStringLiteral("Es konnte kein Drucker benutzt werden.\n"
                                   "Der Druck f\u00fcr den Standarddrucker \u201e%1\u201c lie\u00df "
                                   "sich nicht beginnen: Das Druckbild konnte nicht angelegt werden. "
                                   "Es wurde nichts gedruckt.")
                        .arg(printerName));
}

// Offers a PDF in place of a print. With `noPrinter` the reason is put in front of the question;
// without it the box holds the question alone, and a reason has to be given elsewhere. The text
// announces that a file of this name is replaced, so "Yes" also counts as consent to that.
bool frageAlsPdf(QWidget *parent, const QString &fileName, bool noPrinter)
{
    const QString why = noPrinter ? QStringLiteral("Es konnte kein Drucker benutzt werden.\n"
                                                   "Es ist kein Standarddrucker eingerichtet, oder der "
                                                   "Druckdienst läuft nicht.\n")
                                  : QString();
    return frage(parent,
                 why
                     + QStringLiteral("Sollen die Seiten stattdessen als PDF-Datei „%1“ im Katalogordner "
                                      "gespeichert werden? Eine vorhandene Datei dieses Namens wird ersetzt.\n"
                                      "Bei „Nein“ wird nichts gedruckt.")
                           .arg(fileName),
                 QMessageBox::Yes);
}

// Here the way to try again is to print once more, since the PDF only came about in place of a
// print.
void warnungPdfNichtGeschrieben(QWidget *parent, const QString &fileName, const textio::WriteResult &result)
{
    warnungNichtGeschrieben(parent,
                            nichtGeschrieben(fileName, result,
                                             QStringLiteral("%1 konnte nicht geschrieben werden.\n"
                                                            "Eine schon vorhandene Datei ist unverändert.")
                                                 .arg(fileName),
                                             QStringLiteral("Bitte erneut drucken.")),
                            result);
}

// Comes after the PDF has been written. "No" leaves the file where it is, so neither answer loses
// anything and "Yes" can be preselected.
bool fragePdfOeffnen(QWidget *parent, const QString &path)
{
    return frage(parent,
                 QStringLiteral("Die Seiten wurden als PDF-Datei gespeichert.\nDatei: %1\n"
                                "Soll die Datei jetzt mit dem PDF-Betrachter geöffnet werden?")
                     .arg(path),
                 QMessageBox::Yes);
}

void warnungPdfNichtGeoeffnet(QWidget *parent, const QString &path)
{
    warnung(parent, QStringLiteral("Die PDF-Datei ließ sich nicht öffnen: Es ist kein Programm "
                                   "zum Anzeigen von PDF-Dateien eingerichtet.\n"
                                   "Die Datei bleibt gespeichert.\nDatei: %1")
                        .arg(path));
}

// --- the viewer: a text missing, or shown only in part -----------------------

// Names the file that could not be shown: "fehlt" only where it is not
// there, as for a readme never installed.
void hinweisTextFehlt(QWidget *parent, const QString &path, int errnum)
{
    const QString name = QFileInfo(path).fileName();
    // The headline has only the file's name to stay short; the full path follows below. Anything
    // but ENOENT, such as a missing permission, means the file may well exist, and "fehlt" would
    // send the user looking for the wrong fault.
    const QString first = errnum == ENOENT ? QStringLiteral("%1 fehlt").arg(name)
                                           : QStringLiteral("%1 lässt sich nicht anzeigen").arg(name);
    nurOk(parent, QMessageBox::NoIcon, first + u'\n' + dateiUndGrund(path, errnum));
}

// Puts together one message from up to two independent findings: where the text was cut off, and
// which lines were shortened. The caller should call it only when something was cut, because
// otherwise nothing but the path would be left in the box.
void warnungTextGekuerzt(QWidget *parent, const QString &path, const TextCut &cut)
{
    const QString name = QFileInfo(path).fileName();
    // Five digits and more with a dot, as a German reader writes them.
    const QLocale german(QLocale::German, QLocale::Germany);
    // Without the threshold the German locale would set a dot from four digits on. With it 9999
    // stays "9999" and 10000 becomes "10.000".
    const auto number = [&](qsizetype n) { return n >= 10000 ? german.toString(qint64(n)) : QString::number(n); };
    // The size in the byte message comes from maxLoadBytes and not from `cut`, so the text is
    // right only if the viewer stops reading at that same limit.
    QStringList parts;
    // Where the lines ran out first, that is the end the user sees.
    if (cut.lines > 0)
        parts << QStringLiteral("%1 hat mehr als %2 Zeilen.\nGezeigt werden nur die ersten %2 Zeilen; der Rest "
                                "der Datei wird nicht angezeigt.")
                     .arg(name, number(cut.lines));
    else if (cut.bytes)
        parts << QStringLiteral("%1 ist größer als %2 MB.\nGezeigt werden nur die Zeilen der ersten %2 MB; der "
                                "Rest der Datei wird nicht angezeigt.")
                     .arg(name, QString::number(megabytes(maxLoadBytes)));
    // Tested apart from the cut above, as lines can be too long in a file that is shown to its
    // end. With firstLong 12 and longLines 3 the text reads "Zeile 12 und 2 weitere": the first is
    // named, so it is taken off the count.
    if (cut.longLines == 1)
        parts << QStringLiteral("Zeile %1 ist länger als %2 Zeichen; gezeigt werden nur ihre ersten %2 Zeichen.")
                     .arg(number(cut.firstLong), number(cut.lineLength));
    else if (cut.longLines > 1)
        parts << QStringLiteral("Zeile %1 und %2 weitere sind länger als %3 Zeichen; gezeigt werden nur ihre "
                                "ersten %3 Zeichen.")
                     .arg(number(cut.firstLong), number(cut.longLines - 1), number(cut.lineLength));
    parts << QStringLiteral("Datei: %1").arg(path);
    warnung(parent, parts.join(u'\n'));
}

// --- the librarian's own catalogue folder ------------------------------------

void warnungKatalogordner(QWidget *parent, const QString &folder, const QString &reason)
{
    // The reason stands in the middle of the sentence with a full stop after it, so it should be
    // passed without one. This only tells the user; ending the program is up to the caller.
    warnung(parent, QStringLiteral("Der Katalogordner %1 lässt sich nicht anlegen: %2.\n"
                                   "Das Programm wird beendet.")
                        .arg(folder, reason));
}

// --- a file named with the reason, and a file not written --------------------

QString dateiUndGrund(const QString &path, int errnum)
{
    // Gives the two closing lines that many of the boxes share. Path and reason are filled in one
    // call: one after the other, a file named "Liste%2.dat" would get the reason written into its
    // name.
    return QStringLiteral("Datei: %1\nGrund: %2").arg(path, textio::systemReason(errnum));
}

void warnungNichtGeschrieben(QWidget *parent, const QString &text, const textio::WriteResult &result)
{
    // The line break is added here, so `text` should end without one or the box gets an empty line
    // before the path. The path is the one in the result, which tells where the write really
    // failed.
    warnung(parent, text + u'\n' + dateiUndGrund(result.path, result.errnum));
}

// --- buchkart.dat changed by others, its lock, a link to nothing -------------

bool frageFremdGeaendert(QWidget *parent, const QString &path, bool appeared)
{
    // `appeared` means there was no file at the start and one exists now, so the text says
    // "angelegt"; otherwise a file known to the program was changed or replaced.
    const QString what = appeared
        ? QStringLiteral("%1 ist seit dem Start des Programms von einem anderen "
                         "Programm angelegt worden.")
              .arg(dataFileName)
        : QStringLiteral("%1 ist seit dem Laden oder letzten Speichern von einem "
                         "anderen Programm geändert oder ersetzt worden.")
              .arg(dataFileName);
    // As in frageVorDemSpeichern, "No" is preselected, since "Yes" destroys what the other program
    // has written.
    return frage(parent,
                 what + QStringLiteral("\nDatei: %1\n"
                                       "Soll die Datei trotzdem durch den angezeigten Katalog "
                                       "ersetzt werden?")
                            .arg(path),
                 QMessageBox::No);
}

// A process on another computer cannot be checked from here, so the text claims only what is
// known. It says that this window has taken over the lock, which must therefore have happened when
// it is queued.
void warnungAufAnderemComputer(StartupWarnings &start, const QString &path, const QString &host)
{
    warnungNachStart(start, QStringLiteral("Der Katalog war zuletzt auf dem Computer \u201e%1\u201c geöffnet, "
                                            "und von hier aus lässt sich nicht prüfen, ob das Programm dort "
                                            "noch läuft.\nDatei: %2\n"
                                            "Dieses Fenster arbeitet weiter und hat die Sperre übernommen. "
                                            "Hat das andere Programm die Datei inzwischen gespeichert, wird "
                                            "vor dem Überschreiben hier nachgefragt.")
                                 .arg(host, path));
}

// Tells the user two results of the missing lock: no warning to a second window, and no recovery
// copy in this one. The folder is left alone, as the program cannot know what is in it.
void warnungSperreIstOrdner(StartupWarnings &start, const QString &path)
{
    warnungNachStart(start, QStringLiteral("Die Sperrdatei des Katalogs lässt sich nicht anlegen: An ihrer "
                                            "Stelle steht ein Ordner.\nOrdner: %1\n"
                                            "Ein zweites Fenster auf diesem Katalog wird darum nicht gewarnt, "
                                            "und dieses Fenster legt keine Wiederherstellungskopie an: Nicht "
                                            "gespeicherte Änderungen sind nicht gegen einen Absturz geschützt. "
                                            "Der Ordner bleibt unverändert.")
                                 .arg(path));
}

// A link whose target is missing differs from a missing file: the user may expect a catalogue, for
// instance on a drive that is not connected. Both the target and the link's own path are named so
// that it can be put right.
void warnungVerweisInsLeere(StartupWarnings &start, const QString &path, const QString &target)
{
    warnungNachStart(start, QStringLiteral("%3 ist ein Verweis auf \u201e%1\u201c, aber dort gibt "
                                            "es keine Datei.\nDatei: %2\n"
                                            "Das Programm beginnt mit einem leeren Katalog; der Verweis "
                                            "bleibt unverändert.")
                                 .arg(target, path, dataFileName));
}

// Not a refusal: the window goes on working without the lock. The text describes the takeover
// after the other window ends, so it has to be changed along with that behaviour.
void warnungSchonGeoeffnet(StartupWarnings &start, const QString &path)
{
    warnungNachStart(start, QStringLiteral("Der Katalog ist schon in einem anderen Fenster geöffnet.\n"
                                   "Datei: %1\n"
                                   "Speichert das andere Fenster, wird vor dem Überschreiben "
                                   "hier nachgefragt. Solange das andere Fenster läuft, legt dieses "
                                   "keine Wiederherstellungskopie an: Nicht gespeicherte Änderungen hier "
                                   "sind nicht gegen einen Absturz geschützt. Endet das andere Fenster, "
                                   "übernimmt dieses bei der nächsten Änderung die Sperre und die Kopie.")
                        .arg(path));
}

// --- the recovery copy of unsaved work ---------------------------------------

Wiederherstellen frageWiederherstellen(QWidget *parent, const QString &path, int books, const QDateTime &written)
{
    const QString count = books == 1 ? QStringLiteral("1 Buch") : QStringLiteral("%1 Bücher").arg(books);
    // Date and time are both taken from this one converted value, so they agree around midnight:
    // 23:30 UTC on the 1st is shown in German winter time as 00:30 on the 2nd.
    const QDateTime local = written.toLocalTime();
    QMessageBox box(QMessageBox::Question, QStringLiteral("Warnung"),
                    QStringLiteral("Das Programm wurde zuletzt beendet, ohne dass alle Änderungen "
                                   "gespeichert waren. Eine Wiederherstellungskopie ist da: %1, "
                                   "geschrieben am %2 um %3 Uhr.\n"
                                   "Datei: %4\n"
                                   "Soll die Kopie übernommen werden? %5 bleibt unverändert, "
                                   "bis „Datei speichern“ gewählt wird. „Nein“ löscht die Kopie. "
                                   "„Abbrechen“ lässt sie liegen, und beim nächsten Start wird wieder "
                                   "gefragt; bis dahin legt das Programm keine neue Kopie an.")
                        .arg(count, local.toString(QStringLiteral("dd.MM.yyyy")),
                             local.toString(QStringLiteral("HH:mm:ss")), path, dataFileName),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    // Taking over the copy is preselected because the data file stays untouched until the next
    // save, while "Nein" deletes the copy for good.
    box.setDefaultButton(QMessageBox::Yes);
    // Escape and the frame's close button lose nothing.
    box.setEscapeButton(QMessageBox::Cancel);
    // Only an explicit "Nein" leads to Loeschen. Everything that is neither Yes nor No falls to
    // Liegenlassen, so a box closed in another way does not cost the user the unsaved work.
    switch (execute(box)) {
    case QMessageBox::Yes:
        return Wiederherstellen::Uebernehmen;
    case QMessageBox::No:
        return Wiederherstellen::Loeschen;
    default:
        return Wiederherstellen::Liegenlassen;
    }
}

// Builds the text for both functions below, one showing it at once and the other queueing it for
// after the start, so that the wording is the same at either time.
static QString wiederherstellungBelegt(const QString &path, const catalogue::RecoveryName &at)
{
    QString what;
    // The switch has no default, so a compiler can point out a kind added later; until it is
    // handled here, `what` would stay empty and the sentence would lack its subject. The link's
    // target is given only for Link.
    switch (at.kind) {
    case catalogue::RecoveryName::Link:
        what = QStringLiteral("ein Verweis auf \u201e%1\u201c").arg(at.linkTarget);
        break;
    case catalogue::RecoveryName::Folder:
        what = QStringLiteral("ein Ordner");
        break;
    case catalogue::RecoveryName::File:
        what = QStringLiteral("eine Datei, die dieses Fenster nicht angelegt hat");
        break;
    case catalogue::RecoveryName::Other:
    case catalogue::RecoveryName::Nothing:
        what = QStringLiteral("etwas, das keine gewöhnliche Datei ist (etwa eine benannte Pipe)");
        break;
    }
    // `what` may contain a link target with percent signs, so it goes in together with the path in
    // one call and is not searched for markers again.
    return QStringLiteral("An der Stelle der Wiederherstellungskopie steht %1.\n"
                          "Datei: %2\n"
                          "Das Programm lässt es unverändert und legt keine Wiederherstellungskopie an, "
                          "solange es dort steht: Nicht gespeicherte Änderungen haben so keine Kopie und "
                          "gingen bei einem Absturz verloren; „Datei speichern“ sichert sie.")
        .arg(what, path);
}

void warnungWiederherstellungBelegt(QWidget *parent, const QString &path, const catalogue::RecoveryName &at)
{
    // For a running program, with a window to show the box over; the variant below is for the time
    // before that.
    warnung(parent, wiederherstellungBelegt(path, at));
}

void warnungWiederherstellungBelegtNachStart(StartupWarnings &start, const QString &path,
                                             const catalogue::RecoveryName &at)
{
    warnungNachStart(start, wiederherstellungBelegt(path, at));
}

void warnungWiederherstellungUnlesbar(StartupWarnings &start, const QString &path, int errnum)
{
    // An errnum of 0 means that the file could be read but its content is not a complete copy.
    // There is no system reason then, and asking for one would give a text about success, so a
    // fixed sentence takes its place.
    const QString why = errnum != 0 ? textio::systemReason(errnum)
                                    : QStringLiteral("Der Inhalt ist keine vollständige Wiederherstellungskopie");
    warnungNachStart(start, QStringLiteral("Die Wiederherstellungskopie nicht gespeicherter Änderungen "
                                            "lässt sich nicht lesen. Das Programm beginnt mit %3; "
                                            "die Kopie bleibt unverändert liegen. Solange sie dort liegt, "
                                            "legt das Programm keine neue Kopie an.\n"
                                            "Datei: %1\nGrund: %2")
                                 .arg(path, why, dataFileName));
}

void warnungWiederherstellungNichtGeschrieben(QWidget *parent, const textio::WriteResult &result)
{
    // The text promises that the message will not come again until a copy succeeds. Nothing is
    // remembered here, so the caller has to hold back further calls after the first failure and
    // allow them again after a success.
    warnungNichtGeschrieben(parent,
                            QStringLiteral("Die Wiederherstellungskopie der nicht gespeicherten "
                                           "Änderungen konnte nicht geschrieben werden.\n"
                                           "Bei einem Absturz gingen sie verloren; „Datei speichern“ "
                                           "sichert sie. Bis eine Kopie gelingt, erscheint diese "
                                           "Meldung nicht noch einmal."),
                            result);
}

void warnungWiederherstellungNichtGeloescht(QWidget *parent, const QString &path, int errnum)
{
    // The warning about the next start follows from the file still being there. The literal ends
    // in a line break of its own, because dateiUndGrund does not begin with one.
    warnung(parent, QStringLiteral("Die Wiederherstellungskopie lässt sich nicht löschen; "
                                   "beim nächsten Start wird sie wieder angeboten.\n")
                        + dateiUndGrund(path, errnum));
}

} // namespace gui
