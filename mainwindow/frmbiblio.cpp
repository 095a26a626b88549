#include "mainwindow/frmbiblio.h"

#include "catalogue/records.h"
#include "mainwindow/accessibility.h"
#include "mainwindow/backgroundsave.h"
#include "mainwindow/commands.h"
#include "mainwindow/keyboard.h"
#include "mainwindow/parts.h"
#include "mainwindow/recovery.h"
#include "mainwindow/undo.h"
#include "mainwindow/unsaved.h"
#include "viewer/textviewer.h"

#include <QCloseEvent>
#include <limits>
#include <memory>

namespace mainwindow {

Parts::Parts(FrmBiblio &w, catalogue::Catalogue &state)
    : window(w), m(state), startup(w), announcer(w)
{
}

Parts::~Parts() = default;

FrmBiblio::FrmBiblio(catalogue::Catalogue &state, QWidget *parent)
    : QWidget(parent), m_parts(std::make_unique<Parts>(*this, state)), ui(m_parts->ui)
{
    Parts &w = *m_parts;
    setObjectName(QStringLiteral("frmBiblio"));
    // "[*]" is where Qt shows the mark of unsaved changes.
    setWindowTitle(QStringLiteral("Quellborn-Bibliothek[*]"));
    w.recovery = new RecoveryKeeper(w);
    w.undo = new UndoSteps(w);
    w.saver = new BackgroundSave(this);
    buildControls();
    wireCommands();
    describeControls(w);
    wireKeys(w);
    w.undo->watchKeys();
}

void FrmBiblio::load()
{
    formLoad(*m_parts);
}

void FrmBiblio::load(std::future<catalogue::OpenedCatalogue> &reading)
{
    formLoad(*m_parts, reading);
}

bool FrmBiblio::refillingFields() const
{
    return m_parts->refillingFields;
}

void FrmBiblio::buildControls()
{
    Parts &w = *m_parts;
    FormControls &c = w.ui;
    buildFormControls(*this, c);
    for (QLineEdit *e : c.lineEdits()) {
        // A field may be longer than the 32767 characters a line edit keeps
        // by default; cut there, the rest would be lost when the record is
        // written back.
        e->setMaxLength(std::numeric_limits<int>::max());
        // A typed or pasted line break would split the field over two lines
        // of the data file and shift every later record, or reach the export
        // and the reports; each becomes a blank, and the field shows what
        // will be stored. A line break the record already held stays: only
        // what came in is changed. textChanged follows every textEdited, so
        // `shown` is the text before the edit when textEdited comes. (It is
        // read from the field: after a change made here, the textChanged of
        // the edit itself still carries the text as typed.)
        auto shown = std::make_shared<QString>();
        connect(e, &QLineEdit::textChanged, e, [e, shown] { *shown = e->text(); });
        connect(e, &QLineEdit::textEdited, e, [e, shown](const QString &text) {
            int cursor = e->cursorPosition();
            const QString kept = catalogue::typedLine(*shown, text, &cursor);
            if (kept != text) {
                e->setText(kept);
                e->setCursorPosition(cursor);
            }
        });
    }

    // The five option buttons are one group; none is selected at start.
    w.sortGroup = new QButtonGroup(this);
    w.sortGroup->setExclusive(true);
    int feld = 1;
    for (QRadioButton *o : {c.optAutor, c.optTitel, c.optNr, c.optJahr, c.optKz})
        w.sortGroup->addButton(o, feld++);

    for (QLabel *l : c.labels())
        l->setFocusPolicy(Qt::NoFocus);

    QWidget *order[] = {c.adrAutor,  c.adrTitel,   c.adrNr,        c.adrJahr,    c.adrKz,     c.cmdVor,
                        c.cmdzurueck, c.cmdEnde,   c.cmdNrSuch,    c.cmdSuchen,  c.cmdSpeichern, c.cmdNeu,
                        c.txtSuchen, c.txtNrsuch,  c.cndLoesch,    c.cmddrucken, c.cmdExport, c.cmdImport,
                        c.cmdSortierNr, c.optAutor, c.optTitel,    c.optNr,      c.optJahr,   c.optKz,
                        c.cmdNr,     c.cmdNrfehl,  c.cmdAkt,       c.cmdDrukFehl, c.cmdDrukAll, c.cmdInfo};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    c.adrAutor->setFocus();
}

void FrmBiblio::wireCommands()
{
    Parts &w = *m_parts;
    const FormControls &c = w.ui;
    auto on = [this, &w](QPushButton *b, void (*command)(Parts &)) {
        connect(b, &QPushButton::clicked, this, [&w, command] { command(w); });
    };
    on(c.cmdInfo, cmdInfoClick);
    on(c.cmdAkt, cmdAktClick);
    on(c.cmdSortierNr, cmdSortierNrClick);
    on(c.cmdzurueck, cmdzurueckClick);
    on(c.cmdVor, cmdVorClick);
    on(c.cndLoesch, cndLoeschClick);
    on(c.cmddrucken, cmddruckenClick);
    on(c.cmdNeu, cmdNeuClick);
    on(c.cmdNr, cmdNrClick);
    on(c.cmdImport, cmdImportClick);
    on(c.cmdDrukAll, cmdDrukAllClick);
    on(c.cmdSpeichern, cmdSpeichernClick);
    on(c.cmdSuchen, cmdSuchenClick);
    on(c.cmdNrfehl, cmdNrfehlClick);
    on(c.cmdExport, cmdExportClick);
    on(c.cmdDrukFehl, cmdDrukFehlClick);
    on(c.cmdEnde, cmdEndeClick);
    on(c.cmdNrSuch, cmdNrSuchClick);
    connect(c.lblAnzahl, &ClickLabel::clicked, this, [&w] { lblAnzahlClick(w); });
    connect(c.txtNrsuch, &QLineEdit::textChanged, this, [&w] { txtNrsuchChange(w); });
    connect(c.txtSuchen, &QLineEdit::textChanged, this, [&w] { txtSuchenChange(w); });
    // Typing marks the title at once, and typing the record's text back
    // clears the mark; anzeigen's new texts come through here as well.
    for (int f = 1; f <= catalogue::fieldCount; ++f)
        connect(c.edit(f), &QLineEdit::textChanged, this, [&w] {
            if (!w.refillingFields)
                refreshModified(w);
        });
    connect(w.sortGroup, &QButtonGroup::idClicked, this, [&w](int feld) { optionClick(w, feld); });
}

FrmBiblio::~FrmBiblio() = default;

void FrmBiblio::closeEvent(QCloseEvent *event)
{
    // Closing through the frame ends the program like "Ende": nothing is
    // saved and nothing is asked, and no recovery copy is left. A save
    // under way is finished first, and the program ends once it has saved.
    Parts &w = *m_parts;
    if (w.saver->running()) {
        w.endAfterSave = true;
        event->ignore();
        return;
    }
    // A print being handed on is finished first as well.
    if (endAfterPrints(w)) {
        event->ignore();
        return;
    }
    w.recovery->removeCopy();
    event->accept();
    emit endRequested();
}

} // namespace mainwindow
