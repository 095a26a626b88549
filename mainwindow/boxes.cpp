/*
 * Puts the program's German texts into modal boxes and returns the user's answer where there is
 * one. The functions for each topic fill in a text and pass it to warnung(), frage() or nurOk(),
 * which wait until the box is closed; those that return a QString only supply wording. Warnings of
 * the start take another path: warnungNachStart() collects them in a StartupWarnings object below
 * the window, which shows them one after another once the window is drawn. That path returns at
 * once, so its callers cannot count on the text having been read.
 */
#include "mainwindow/boxes.h"

#include "catalogue/module1.h"

#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cerrno>

#include "textio/oserror.h"

namespace {

// A box with only "OK" and the given icon.
void nurOk(QWidget *parent, QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(icon, QStringLiteral("Warnung"), text, QMessageBox::Ok, parent);
    // Runs an event loop of its own until the box is closed, so timers and queued calls still run
    // meanwhile.
    box.exec();
}

} // namespace

void warnung(QWidget *parent, const QString &text)
{
    nurOk(parent, QMessageBox::Warning, text);
}

bool frage(QWidget *parent, const QString &text, QMessageBox::StandardButton preselected)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Warnung"), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    // The preselected button is the one Enter presses, so callers choose here which answer a hasty
    // key press gives.
    box.setDefaultButton(preselected);
    // Closing the box or pressing Escape counts as "Nein", because that is the box's only button
    // with a rejecting role; the result is then false.
    return box.exec() == QMessageBox::Yes;
}

// --- start-up: reading buchkart.dat ---------------------------------------

void warnungDatenUnlesbar(QWidget *parent, const QString &path, int errnum)
{
    // Queued rather than shown, since the window may not be on the screen yet when the data file
    // is read.
    warnungNachStart(parent, QStringLiteral("Die Datei buchkart.dat ist vorhanden, lässt sich aber nicht lesen.\n"
                                            "Das Programm beginnt mit einem leeren Katalog; "
                                            "die Datei bleibt unverändert.\n")
                                 + dateiUndGrund(path, errnum));
}

static QString zeilen(qsizetype lines)
{
    return lines == 1 ? QStringLiteral("eine Zeile") : QStringLiteral("%1 Zeilen").arg(lines);
}

// Meant for a number of lines that 5 does not divide. With 7 lines, for example, one record is
// whole and the second has only 2 of its 5 fields.
void warnungKeineGanzenEintraege(QWidget *parent, qsizetype lines)
{
    // Where a line is missing or one too many is not known: from there on
    // every field is one place off.
    warnungNachStart(parent, QStringLiteral("buchkart.dat hat %1; das sind keine ganzen Einträge zu je 5 Zeilen.\n"
                                            "Ab einer Stelle können die Felder der Einträge verschoben sein. "
                                            "Die fehlenden Felder des letzten Eintrags wurden leer ergänzt.\n"
                                            "Vor dem Speichern wird nachgefragt.")
                                 .arg(zeilen(lines)));
}

// Only the wording: the text speaks of the start in the past tense, because it is asked later,
// when the user saves. It fits the question parameter of frageVorDemSpeichern().
QString frageKeineGanzenEintraege(qsizetype lines)
{
    return QStringLiteral("buchkart.dat hatte beim Start %1, keine ganzen Einträge zu je 5 Zeilen; "
                          "die Einträge können verschoben sein.\n"
                          "Soll die Datei trotzdem durch den angezeigten Katalog ersetzt werden?")
        .arg(zeilen(lines));
}

QString frageTextUnlesbarErsetzen()
{
    return QStringLiteral("buchkart.dat konnte beim Start nicht gelesen werden.\n"
                          "Soll die Datei jetzt durch den angezeigten Katalog ersetzt werden?");
}

// --- saving ---------------------------------------------------------------

bool frageVorDemSpeichern(QWidget *parent, const QString &question)
{
    // "Nein" is preselected because "Ja" replaces the file on disk; a mere Enter leaves it as it
    // is.
    return frage(parent, question, QMessageBox::No);
}

void warnungNichtGespeichert(QWidget *parent, const textio::WriteResult &result)
{
    // The text promises that the old file is unchanged, so this belongs only to a write that
    // failed without touching it.
    warnungNichtGeschrieben(parent,
                            QStringLiteral("buchkart.dat konnte nicht gespeichert werden.\n"
                                           "Die bisherige Datei ist unverändert."),
                            result);
}

void warnungErsetzt(QWidget *parent, const QString &fileName, const QList<int> &records)
{
    // Callers may pass the list of every write without checking it first: an empty one shows no
    // box.
    if (records.isEmpty())
        return;
    // Ten numbers at most: a longer list would make the box taller than
    // the screen.
    constexpr qsizetype shownMax = 10;
    QStringList numbers;
    for (qsizetype i = 0; i < qMin(records.size(), shownMax); ++i)
        numbers << QString::number(records[i]);
    QString list = numbers.join(QStringLiteral(", "));
    // With 13 records the text lists ten numbers and ends in " und 3 weitere"; with exactly 10
    // nothing is added.
    if (records.size() > shownMax)
        list += QStringLiteral(" und %1 weitere").arg(records.size() - shownMax);
    warnung(parent, QStringLiteral("Einige Zeichen lassen sich in %1 nicht speichern "
                                   "und wurden dort durch \"?\" ersetzt.\n"
                                   "Betroffen: Eintrag %2")
                        .arg(fileName, list));
}

// Files from elsewhere: start-up warnings over the window, why an import failed

namespace {

// The warnings of the start-up, held by the main window until it is on the
// screen: a box shown earlier would have no window to stand over.
class StartupWarnings : public QObject {
public:
    // Marks a collector that still takes warnings. startupWarnings() looks for this name, and
    // showAll() clears it when the boxes begin.
    static constexpr const char *name = "startupWarnings";

    // The window becomes the parent and so owns the collector. No box is shown from within the
    // constructor, even for a visible window: the caller adds the first text only after it
    // returns.
    explicit StartupWarnings(QWidget *window) : QObject(window), m_window(window)
    {
        setObjectName(QLatin1String(name));
        if (m_window->isVisible())
            waitForScreen();
        else
            m_window->installEventFilter(this);
    }

    // Shown from the front, in the order in which warnungNachStart() appended them.
    QStringList texts;
    // Asks m_done and not whether texts is empty: a text leaves the list before its box opens, so
    // the list is already empty while the last box is still open.
    bool pending() const { return !m_done; }

protected:
    // Serves two watched objects in turn: first the widget, until its show event, then its native
    // window, until that is exposed. Each filter is removed once its event has come, so that a
    // later show or expose starts nothing twice.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show) {
            m_window->removeEventFilter(this);
            waitForScreen();
        } else if (watched == m_handle && event->type() == QEvent::Expose && m_handle->isExposed()) {
            m_handle->removeEventFilter(this);
            showLater();
        }
        // False lets the event go on to its receiver; the filter only listens.
        return false;
    }

private:
    // A window is drawn a moment after show(); the boxes come after that, so
    // that they stand centred over a window the user already sees. Should
    // the window never be drawn (a minimised start), they come all the same.
    void waitForScreen()
    {
        // Null for a widget without a native window of its own; there is then no expose event to
        // wait for, and the boxes are merely queued.
        m_handle = m_window->windowHandle();
        if (m_handle && !m_handle->isExposed()) {
            m_handle->installEventFilter(this);
            // Whichever comes first, the expose event or these two seconds, starts the boxes;
            // m_started makes the later one do nothing. With this as the context, the timer is
            // dropped if the collector is destroyed before.
            QTimer::singleShot(2000, this, [this] { showAll(); });
        } else {
            showLater();
        }
    }
    void showLater()
    {
        // Queued, because a modal box opened right inside the event filter would hold up the very
        // event that is to draw the window. The delay also gives warnungNachStart() time to append
        // its text.
        QMetaObject::invokeMethod(this, [this] { showAll(); }, Qt::QueuedConnection);
    }
    void showAll()
    {
        // Can be reached twice, from the timer and from the queued call, and even while a box is
        // open, as its event loop keeps both running.
        if (m_started)
            return;
        m_started = true;
        // After a start by the timer the window may still be unexposed and the filter in place; it
        // is taken off so that a later expose event queues nothing.
        if (m_handle)
            m_handle->removeEventFilter(this);
        // Warnings queued from now on get a collector of their own.
        setObjectName(QString());
        // Each box blocks until it is acknowledged, so the next one opens only after it.
        while (!texts.isEmpty())
            warnung(m_window, texts.takeFirst());
        m_done = true;
        // Deleted from the event loop and not here, since this method still runs as a call on the
        // object.
        deleteLater();
    }

    // A plain pointer suffices: the window is also the parent, and its destruction takes the
    // collector with it.
    QWidget *m_window;
    // Becomes null by itself when the native window is destroyed, which can happen while the
    // widget lives on. The checks before its use rely on that.
    QPointer<QWindow> m_handle;
    // Set before the first box and m_done after the last; between the two the collector is showing
    // and still counts as pending.
    bool m_started = false;
    bool m_done = false;
};

// The collector of `window` still open for more warnings, if any. (The
// class has no meta-object of its own, so findChild cannot tell it apart.)
StartupWarnings *startupWarnings(QWidget *window)
{
    for (QObject *child : window->children()) {
        auto *q = dynamic_cast<StartupWarnings *>(child);
        // The name decides as well as the type: a collector already showing its boxes has none and
        // is passed over.
        if (q && q->objectName() == QLatin1String(StartupWarnings::name))
            return q;
    }
    return nullptr;
}

} // namespace

// The first warning creates the collector, and later ones join it until its boxes begin. For
// example, three warnings queued before the window is shown share one collector and appear in that
// order.
void warnungNachStart(QWidget *window, const QString &text)
{
    StartupWarnings *queue = startupWarnings(window);
    if (!queue)
        queue = new StartupWarnings(window);
    queue->texts << text;
}

bool startupWarningsPending(QWidget *window)
{
    const QObjectList &children = window->children();
    // Looks at all collectors and not only at the one startupWarnings() finds, because one whose
    // boxes are open has lost its name but must still count.
    return std::any_of(children.begin(), children.end(), [](QObject *child) {
        auto *q = dynamic_cast<StartupWarnings *>(child);
        return q && q->pending();
    });
}

void warnungDateiZuGross(QWidget *window)
{
    warnungNachStart(window, QStringLiteral("Die Datei buchkart.dat ist zu groß für einen Katalog: "
                                            "ihre ersten 2000 Einträge umfassen mehr als 16 MB.\n"
                                            "Das Programm beginnt mit einem leeren Katalog; "
                                            "die Datei bleibt unverändert."));
}

void warnungMehrAls2000(QWidget *window)
{
    // The records after the 2000th are not read, so their number is not
    // known.
    warnungNachStart(window, QStringLiteral("buchkart.dat enthält mehr als 2000 Einträge.\n"
                                            "Geladen wurden die ersten 2000; die weiteren Einträge "
                                            "wurden nicht geladen."));
}

QString frageNichtAlleGeladen()
{
    // The number is written out in this text, as in the others on the 2000 records and the 16 MB;
    // a changed limit has to be changed in them too.
    return QStringLiteral("Beim Start wurden nur die ersten 2000 Einträge aus buchkart.dat geladen.\n"
                          "Beim Speichern gehen die weiteren verloren. Trotzdem speichern?");
}

// An information without a warning sign, as the import has always shown it.
void warnungImport(QWidget *parent, const QString &grund, const QString &path)
{
    nurOk(parent, QMessageBox::Question,
          QStringLiteral("buchkart.csv fehlt, Excel-Import nicht möglich\n%1\nDatei: %2").arg(grund, path));
}

QString grundFehlt()
{
    return QStringLiteral("Datei nicht gefunden");
}

QString grundNichtLesbar(int error)
{
    // Expects an errno value, which textio::systemReason() turns into the words after the colon.
    return QStringLiteral("Datei nicht lesbar: ") + textio::systemReason(error);
}

QString grundZeileZuKurz(int line)
{
    return QStringLiteral("Zeile %1 hat weniger als fünf Felder").arg(line);
}

QString grundKeineZeile()
{
    return QStringLiteral("Die Datei enthält keine Zeile");
}

QString grundZuVieleZeilen()
{
    return QStringLiteral("mehr als 2000 Zeilen");
}

QString grundZuGross()
{
    return QStringLiteral("Datei zu groß: mehr als 16 MB");
}

// --- records --------------------------------------------------------------

void warnungKatalogVoll(QWidget *parent)
{
    // The limit is taken from maxRecords, so this text follows the constant.
    warnung(parent, QStringLiteral("Der Katalog ist voll: Er fasst höchstens %1 Einträge.\n"
                                   "Es wurde kein neuer Eintrag angelegt.")
                        .arg(maxRecords));
}

bool frageLoeschen(QWidget *parent)
{
    // "Ja" is preselected here, unlike in the questions before saving: Enter carries out the
    // deletion.
    return frage(parent, QStringLiteral("Achtung - Eintrag wird gelöscht!!!\nAusführen?"), QMessageBox::Yes);
}

void warnungLfdUngueltig(QWidget *parent, int highest)
{
    // Both ends belong to the range: 0 is allowed, and highest is the last number accepted.
    warnung(parent, QStringLiteral("Die laufende Nummer muss eine ganze Zahl von 0 bis %1 sein.")
                        .arg(highest));
}

// --- spreadsheet import and export ----------------------------------------

void warnungExportNichtGeschrieben(QWidget *parent, const textio::WriteResult &result)
{
    warnungNichtGeschrieben(parent,
                            QStringLiteral("buchkart.txt konnte nicht geschrieben werden.\n"
                                           "Eine vorhandene Datei buchkart.txt ist unverändert."),
                            result);
}

// --- reports and printing -------------------------------------------------

void warnungBerichtNichtGeschrieben(QWidget *parent, const QString &fileName,
                                    const textio::WriteResult &result)
{
    warnungNichtGeschrieben(parent,
                            QStringLiteral("%1 konnte nicht geschrieben werden.\n"
                                           "Eine schon vorhandene Datei ist unverändert.")
                                .arg(fileName),
                            result);
}

void warnungKeinDrucker(QWidget *parent)
{
    warnung(parent, QStringLiteral("Es konnte kein Drucker benutzt werden.\n"
                                   "Es ist kein Standarddrucker eingerichtet, oder der "
                                   "Druckdienst l\u00e4uft nicht. Es wurde nichts gedruckt."));
}

void warnungDruckmodulFehlt(QWidget *parent, const PrintResult &result)
{
    QString reason;
    switch (result.moduleProblem) {
    // None shares the text for a missing file, so that the box gives a reason even when no problem
    // was recorded. ENOENT supplies the system's usual words for a file that is not there.
    case ModuleProblem::None:
    case ModuleProblem::Missing:
        reason = textio::systemReason(ENOENT);
        break;
    case ModuleProblem::NotLoadable:
        // What the system said names the library or symbol that is missing.
        reason = QStringLiteral("Das System l\u00e4dt die Datei nicht (%1)").arg(result.moduleDetail);
        break;
    case ModuleProblem::NotTheModule:
        reason = QStringLiteral("Die Datei ist kein Druckmodul dieses Programms");
        break;
    }
    warnung(parent, QStringLiteral("Es konnte nichts gedruckt werden: Das Druckmodul des "
                                   "Programms lie\u00df sich nicht laden. Bitte das Programm "
                                   "neu installieren.\nDatei: %1\nGrund: %2")
                        .arg(result.moduleFile, reason));
}

void warnungDruckAbgelehnt(QWidget *parent, const QString &printerName)
{
    warnung(parent, QStringLiteral("Es konnte kein Drucker benutzt werden.\n"
                                   "Der Standarddrucker \u201e%1\u201c hat den Druckauftrag "
                                   "nicht angenommen. Es wurde nichts gedruckt.")
                        .arg(printerName));
}

// --- viewer ---------------------------------------------------------------

void hinweisTextFehlt(QWidget *parent, const QString &path, int errnum)
{
    nurOk(parent, QMessageBox::NoIcon, QStringLiteral("liesmich.txt fehlt\n") + dateiUndGrund(path, errnum));
}

void warnungTextGekuerzt(QWidget *parent, const QString &path)
{
    warnung(parent, QStringLiteral("%1 ist größer als 16 MB.\n"
                                   "Gezeigt werden nur die Zeilen der ersten 16 MB; der Rest der Datei "
                                   "wird nicht angezeigt.\nDatei: %2")
                        .arg(QFileInfo(path).fileName(), path));
}

// The librarian's own catalogue folder
void warnungKatalogordner(QWidget *parent, const QString &folder, const QString &reason)
{
    warnung(parent, QStringLiteral("Der Katalogordner %1 lässt sich nicht anlegen: %2.\n"
                                   "Das Programm wird beendet.")
                        .arg(folder, reason));
}

// Files that could not be read or written, a catalogue changed by another
// program, and a catalogue open in two windows.

QString dateiUndGrund(const QString &path, int errnum)
{
    // Both values are filled in by one call, so a "%2" that happens to be in the path stays as it
    // is.
    return QStringLiteral("Datei: %1\nGrund: %2").arg(path, textio::systemReason(errnum));
}

void warnungNichtGeschrieben(QWidget *parent, const QString &text, const textio::WriteResult &result)
{
    // Joined with + and not filled in, so that percent signs in the caller's text or in the path
    // stay untouched.
    warnung(parent, text + u'\n' + dateiUndGrund(result.path, result.errnum));
}

bool frageFremdGeaendert(QWidget *parent, const QString &path, bool appeared)
{
    // A file that appeared was not there at the start, so the text says created; otherwise it says
    // changed or replaced.
    const QString what = appeared
        ? QStringLiteral("buchkart.dat ist seit dem Start des Programms von einem anderen "
                         "Programm angelegt worden.")
        : QStringLiteral("buchkart.dat ist seit dem Laden oder letzten Speichern von einem "
                         "anderen Programm geändert oder ersetzt worden.");
    // The path is put into the second part before the two are joined, so only that part is
    // searched for a placeholder.
    return frage(parent,
                 what + QStringLiteral("\nDatei: %1\n"
                                       "Soll die Datei trotzdem durch den angezeigten Katalog "
                                       "ersetzt werden?")
                            .arg(path),
                 QMessageBox::No);
}

void warnungSchonGeoeffnet(QWidget *parent, const QString &path)
{
    // Goes through the start-up queue, so it appears after the warnings queued before it and does
    // not hold up the start.
    warnungNachStart(parent, QStringLiteral("Der Katalog ist schon in einem anderen Fenster geöffnet.\n"
                                   "Datei: %1\n"
                                   "Speichert das andere Fenster, wird vor dem Überschreiben "
                                   "hier nachgefragt.")
                        .arg(path));
}
