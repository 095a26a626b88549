#include "mainwindow/accessibility.h"

#include "catalogue/datafile.h"
#include "exchange/export.h"
#include "exchange/import.h"
#include "catalogue/catalogue.h"
#include "mainwindow/sentences.h"
#include "mainwindow/fieldaccess.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/parts.h"
#include "reports/booknumbers.h"
#include "viewer/textviewer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDir>
#include <QEvent>
#include <QTimer>

using catalogue::dataFileName;
using catalogue::exportFileName;
using catalogue::gapListFileName;
using catalogue::importFileName;
using catalogue::numberListFileName;
using catalogue::readmeFileName;
using viewer::TextViewer;

namespace mainwindow {

namespace {

// The number labels show a bare number; a screen reader reads it together
// with what it counts, "Einträge: 5", however often the number changes.
constexpr char countNameProperty[] = "bibliothekZaehlt";

// Keeps no copy of the number: the label's text and the property are read at each query, so a
// later setText needs no call here. Only the name and the value differ from a plain widget's
// accessible.
class CountLabelAccessible : public QAccessibleWidget {
public:
    explicit CountLabelAccessible(QLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        const QString number = static_cast<QLabel *>(widget())->text();
        switch (t) {
        case QAccessible::Name:
            // With the property "Fach fehlend" and the label showing 12 this gives "Fach fehlend:
            // 12".
            return widget()->property(countNameProperty).toString() + QStringLiteral(": ") + number;
        case QAccessible::Value:
            return number;
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

// Qt passes a class name and the object; the name is ignored, since the property and not the class
// tells a number label from an ordinary one. The interface returned passes to Qt, which keeps it
// for the object and deletes it.
QAccessibleInterface *countLabelFactory(const QString &, QObject *object)
{
    auto *label = qobject_cast<QLabel *>(object);
    if (label && label->property(countNameProperty).isValid())
        return new CountLabelAccessible(label);
    // Null is no error: Qt goes on to the other factories and at last to its own accessible.
    return nullptr;
}

void countLabel(QLabel *label, const QString &counts, const QString &description)
{
    // The property goes first. Setting the description announces a change, and with a screen
    // reader running Qt may build and cache the label's accessible at that moment; without the
    // property it would stay an ordinary label's, with no noun in its name.
    label->setProperty(countNameProperty, counts);
    label->setAccessibleDescription(description);
}

// Both windows are frames to a screen reader, not mere fillers: its "read
// title bar" looks for the frame around the focus and reads its name, the
// title with the "*" of unsaved changes. The viewer's text is a read-only
// text area, which Qt's own interface offers.
class FrameAccessible : public QAccessibleWidget {
public:
    explicit FrameAccessible(QWidget *window) : QAccessibleWidget(window, QAccessible::Window) {}
};

QAccessibleInterface *frameFactory(const QString &, QObject *object)
{
    if (qobject_cast<FrmBiblio *>(object) || qobject_cast<TextViewer *>(object))
        return new FrameAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

// Qt changes the title's "*" without telling a screen reader; it hears of
// the new name only when the mark really comes or goes.
class TitleMarkWatch : public QObject {
public:
    // The window owns the watch and deletes it. Starting from the present state keeps the first
    // event from being announced when nothing has changed.
    explicit TitleMarkWatch(QWidget *window) : QObject(window), m_modified(window->isWindowModified())
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(watched);
        // Qt sends ModifiedChange at every setWindowModified call, even with the value already
        // set. From false, a first true is announced, a second true equals m_modified and is
        // dropped, and a false is announced again.
        if (event->type() == QEvent::ModifiedChange && window->isWindowModified() != m_modified) {
            m_modified = window->isWindowModified();
            QAccessibleEvent changed(window, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&changed);
        }
        // The window still has to handle the event itself; this only listens.
        return false;
    }

private:
    bool m_modified;
};

// The field that is taking the focus, while its text is selected for it.
QObject *fieldEntered = nullptr;

class FocusEntry : public QObject {
public:
    explicit FocusEntry(QObject *parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            // The field selects its text after this filter has seen the
            // event, and its screen reader is told of the focus later in
            // the same call; the next turn of the event loop is after both.
            fieldEntered = watched;
            QTimer::singleShot(0, this, [] { fieldEntered = nullptr; });
        }
        return false;
    }
};

QAccessible::UpdateHandler passedOn = nullptr;

// Every event for a screen reader passes here; what is held back goes no
// further, the rest goes where it went before.
void sendUnlessHeldBack(QAccessibleEvent *event)
{
    if (heldBack(*event))
        return;
    QAccessible::installUpdateHandler(passedOn);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(sendUnlessHeldBack);
}

// A file the command writes or reads, named with its full path: the working
// folder is fixed before the window is built.
QString path(const QString &name)
{
    // The path is put together without looking at the disk, so a file not yet written can be
    // named. In the folder /srv/buch the name x.txt gives /srv/buch/x.txt, on Windows with
    // backslashes.
    return QDir::toNativeSeparators(QDir::current().absoluteFilePath(name));
}

} // namespace

bool heldBack(const QAccessibleEvent &event)
{
    auto *edit = qobject_cast<QLineEdit *>(event.object());
    auto *window = edit ? qobject_cast<FrmBiblio *>(edit->window()) : nullptr;
    if (!window)
        return false;
    switch (event.type()) {
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
        if (edit == fieldEntered)
            return true;
        [[fallthrough]];
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::ValueChanged:
        if (!window->refillingFields())
            return false;
        for (int f = 1; f <= catalogue::fieldCount; ++f)
            if (window->ui.edit(f) == edit)
                return true;
        return false;
    default:
        return false;
    }
}

void describePosition(Parts &w)
{
    const QString where = ansageLage(w.m, w.browsing.lfd);
    for (QLabel *label : {w.ui.lblAutor, w.ui.lblTitel, w.ui.lblNr, w.ui.lblJahr, w.ui.lblKz}) {
        // The caption as shown, without the mark of its Alt key.
        QString caption = QString(label->text()).remove(u'&');
        if (caption.endsWith(u':'))
            caption.chop(1);
        label->setAccessibleName(caption + QStringLiteral(": ") + where);
    }
}

void installAccessibility()
{
    installFieldAccess();
    QAccessible::installFactory(countLabelFactory);
    QAccessible::installFactory(frameFactory);
    passedOn = QAccessible::installUpdateHandler(sendUnlessHeldBack);
}

void describeControls(Parts &w)
{
    new TitleMarkWatch(&w.window);
    auto *entry = new FocusEntry(&w.window);
    for (QLineEdit *e : w.ui.lineEdits())
        e->installEventFilter(entry);

    // The edit fields are named after the labels above them.
    const struct {
        QLineEdit *field;
        const char16_t *name;
    } fields[] = {
        {w.ui.adrAutor, u"Autor"}, {w.ui.adrTitel, u"Titel"}, {w.ui.adrNr, u"Buch-Nr"},
        {w.ui.adrJahr, u"Jahr"},   {w.ui.adrKz, u"Fach"},
    };
    for (const auto &f : fields)
        f.field->setAccessibleName(QString::fromUtf16(f.name));
    w.ui.txtSuchen->setAccessibleName(QStringLiteral("Suchtext"));
    w.ui.txtSuchen->setAccessibleDescription(QStringLiteral(
        "Text, der in einem der fünf Felder vorkommen soll; groß oder klein geschrieben gilt gleich. "
        "Die Eingabetaste sucht den nächsten Eintrag; Alt+S oder Strg+F führt hierher."));
    w.ui.txtNrsuch->setAccessibleName(QStringLiteral("Gesuchte laufende Nummer"));
    w.ui.txtNrsuch->setAccessibleDescription(QStringLiteral(
        "Laufende Nummer des Eintrags, der gezeigt werden soll. Die Eingabetaste zeigt ihn; "
        "Alt+L führt hierher."));

    const struct {
        QRadioButton *option;
        const char16_t *name;
    } options[] = {
        {w.ui.optAutor, u"Nach Autor sortieren"}, {w.ui.optTitel, u"Nach Titel sortieren"},
        {w.ui.optNr, u"Nach Buch-Nr sortieren"}, {w.ui.optJahr, u"Nach Jahr sortieren"},
        {w.ui.optKz, u"Nach Fach sortieren"},
    };
    for (const auto &o : options) {
        o.option->setAccessibleName(QString::fromUtf16(o.name));
        o.option->setAccessibleDescription(QStringLiteral("Wählt das Feld, nach dem „Sortieren“ ordnet."));
    }

    countLabel(w.ui.adrLfd, QStringLiteral("Angezeigter Eintrag"),
               QStringLiteral("Laufende Nummer des angezeigten Eintrags; 0, wenn keiner angezeigt wird."));
    countLabel(w.ui.lblAnzahl, QStringLiteral("Anzahl der Einträge"),
               QStringLiteral("Zahl der Einträge im Katalog; ein Klick frischt sie auf."));
    countLabel(w.ui.mAnzahl, QStringLiteral("Einträge"), QStringLiteral("Zahl der Einträge im Katalog."));
    countLabel(w.ui.xAnzahl, QStringLiteral("Fach vorhanden"), QStringLiteral("Einträge mit einem Fach."));
    countLabel(w.ui.yAnzahl, QStringLiteral("Fach fehlend"), QStringLiteral("Einträge ohne Fach."));
    countLabel(w.ui.sAnzahl, QStringLiteral("Station"),
               QStringLiteral("Zahl der Stationsbuchstaben S, T und U in den Fächern."));
    countLabel(w.ui.gAnzahl, QStringLiteral("Großformat"), QStringLiteral("Einträge mit G im Fach."));

    w.ui.imgRegal->setAccessibleName(QStringLiteral("Bücherregal"));
    w.ui.imgRegal->setAccessibleDescription(QStringLiteral(
        "Bild eines Holzregals mit zwei Brettern: oben stehen bunte Bücher aufrecht, "
        "unten stehen einige und drei liegen gestapelt."));

    // The caption "!" says nothing when read aloud.
    w.ui.cmdAkt->setAccessibleName(QStringLiteral("Fächer neu zählen"));

    // The commands whose change Ctrl+Z takes back say so.
    const QString undoKeys = QStringLiteral(" (Strg+Z nimmt es zurück, Strg+Y stellt es wieder her)");
    const struct {
        QPushButton *button;
        QString tip;
    } tips[] = {
        {w.ui.cmdInfo, QStringLiteral("Zeigt die Hinweise aus %1 im Textfenster (F1)").arg(readmeFileName)},
        {w.ui.cmdAkt, QStringLiteral("Zählt die Fächer neu: vorhanden, fehlend, Station und Großformat")},
        {w.ui.cmdSortierNr, QStringLiteral("Sortiert alle Einträge nach dem darüber gewählten Feld, "
                                        "ohne Wahl nach Autor%1")
                             .arg(undoKeys)},
        {w.ui.cmdzurueck, QStringLiteral("Übernimmt die Eingaben und zeigt den vorigen Eintrag (Bild auf; "
                                      "Strg+Z nimmt die Übernahme zurück)")},
        {w.ui.cmdVor, QStringLiteral("Übernimmt die Eingaben und zeigt den nächsten Eintrag (Bild ab; "
                                  "Strg+Z nimmt die Übernahme zurück)")},
        {w.ui.cndLoesch, QStringLiteral("Löscht den angezeigten Eintrag nach einer Rückfrage%1").arg(undoKeys)},
        {w.ui.cmddrucken, QStringLiteral("Druckt die Karte des angezeigten Eintrags")},
        {w.ui.cmdNeu, QStringLiteral("Legt am Ende des Katalogs einen leeren Eintrag an und zeigt ihn%1").arg(undoKeys)},
        {w.ui.cmdNr, QStringLiteral("Schreibt die vergebenen Buch-Nummern in die Datei %1 und öffnet sie "
                                 "im Textfenster")
                      .arg(path(numberListFileName))},
        {w.ui.cmdImport, QStringLiteral("Ersetzt den Katalog durch die Zeilen der Datei %1; "
                                     "gespeichert wird erst mit „Datei speichern“%2")
                          .arg(path(importFileName), undoKeys)},
        {w.ui.cmdDrukAll, QStringLiteral("Druckt die Liste aller Einträge")},
        {w.ui.cmdSpeichern, QStringLiteral("Übernimmt die Eingaben und speichert den Katalog in der Datei %1 "
                                        "(Strg+S)")
                             .arg(path(dataFileName))},
        {w.ui.cmdSuchen, QStringLiteral("Zeigt den nächsten Eintrag, der den Suchtext enthält "
                                     "(Eingabetaste im Suchfeld; Strg+F führt ins Suchfeld)")},
        {w.ui.cmdNrfehl, QStringLiteral("Schreibt die fehlenden Buch-Nummern in die Datei %1 und öffnet sie "
                                     "im Textfenster")
                          .arg(path(gapListFileName))},
        {w.ui.cmdExport, QStringLiteral("Schreibt den Katalog für die Tabellenkalkulation in die Datei %1")
                          .arg(path(exportFileName))},
        {w.ui.cmdDrukFehl, QStringLiteral("Druckt die Liste der Einträge ohne Fach")},
        {w.ui.cmdEnde, QStringLiteral("Beendet das Programm sofort; nicht gespeicherte Änderungen gehen "
                                   "verloren")},
        {w.ui.cmdNrSuch, QStringLiteral("Zeigt den Eintrag mit der eingegebenen laufenden Nummer "
                                     "(Eingabetaste im Nummernfeld)")},
    };
    for (const auto &t : tips)
        t.button->setToolTip(t.tip);

    // A screen reader reads a button's description at every Tab stop, and
    // would read the tooltip where there is none: a few words of what the
    // button does, the paths stay in the tooltips.
    const struct {
        QPushButton *button;
        const char16_t *description;
    } descriptions[] = {
        {w.ui.cmdInfo, u"Zeigt die Hinweise im Textfenster (F1)"},
        {w.ui.cmdAkt, u"Zählt die Fächer neu"},
        {w.ui.cmdSortierNr, u"Sortiert nach dem gewählten Feld (rückgängig: Strg+Z)"},
        {w.ui.cmdzurueck, u"Übernimmt die Eingaben, zeigt den vorigen Eintrag (Bild auf)"},
        {w.ui.cmdVor, u"Übernimmt die Eingaben, zeigt den nächsten Eintrag (Bild ab)"},
        {w.ui.cndLoesch, u"Löscht den Eintrag nach einer Rückfrage (rückgängig: Strg+Z)"},
        {w.ui.cmddrucken, u"Druckt die Karte des angezeigten Eintrags"},
        {w.ui.cmdNeu, u"Legt am Ende einen leeren Eintrag an (rückgängig: Strg+Z)"},
        {w.ui.cmdNr, u"Schreibt die vergebenen Buch-Nummern und zeigt sie"},
        {w.ui.cmdImport, u"Ersetzt den Katalog durch die Tabelle (rückgängig: Strg+Z)"},
        {w.ui.cmdDrukAll, u"Druckt die Liste aller Einträge"},
        {w.ui.cmdSpeichern, u"Speichert den Katalog (Strg+S)"},
        {w.ui.cmdSuchen, u"Zeigt den nächsten Eintrag mit dem Suchtext"},
        {w.ui.cmdNrfehl, u"Schreibt die fehlenden Buch-Nummern und zeigt sie"},
        {w.ui.cmdExport, u"Schreibt den Katalog für die Tabellenkalkulation"},
        {w.ui.cmdDrukFehl, u"Druckt die Liste der Einträge ohne Fach"},
        {w.ui.cmdEnde, u"Beendet das Programm, ohne zu speichern"},
        {w.ui.cmdNrSuch, u"Zeigt den Eintrag mit der eingegebenen Nummer"},
    };
    for (const auto &d : descriptions)
        d.button->setAccessibleDescription(QString::fromUtf16(d.description));
}

} // namespace mainwindow
