#include "mainwindow/frmbiblio.h"

#include "catalogue/records.h"
#include "mainwindow/accessibility.h"
#include "mainwindow/backgroundsave.h"
#include "mainwindow/commands.h"
#include "mainwindow/fieldaccess.h"
#include "mainwindow/keyboard.h"
#include "mainwindow/recovery.h"
#include "mainwindow/undo.h"
#include "mainwindow/unsaved.h"
#include "viewer/textviewer.h"

#include <QCloseEvent>
#include <limits>
#include <memory>

namespace mainwindow {

QLineEdit *FrmBiblio::edit(int feld) const
{
    switch (feld) {
    case catalogue::Autor: return adrAutor;
    case catalogue::Titel: return adrTitel;
    case catalogue::Nr: return adrNr;
    case catalogue::Jahr: return adrJahr;
    default: return adrKz;
    }
}

FrmBiblio::FrmBiblio(catalogue::Catalogue &state, QWidget *parent) : QWidget(parent), m(state)
{
    installFieldAccess();
    setObjectName(QStringLiteral("frmBiblio"));
    // "[*]" is where Qt shows the mark of unsaved changes.
    setWindowTitle(QStringLiteral("Quellborn-Bibliothek[*]"));
    recovery = new RecoveryKeeper(*this);
    undo = new UndoSteps(*this);
    saver = new BackgroundSave(this);
    buildControls();
    wireCommands();
    describeControls(*this);
    wireKeys(*this);
    undo->watchKeys();
}

void FrmBiblio::buildControls()
{
    buildFormControls(*this, *this);
    for (QLineEdit *e : {adrAutor, adrTitel, adrNr, adrJahr, adrKz, txtSuchen, txtNrsuch}) {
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
    sortGroup = new QButtonGroup(this);
    sortGroup->setExclusive(true);
    int feld = 1;
    for (QRadioButton *o : {optAutor, optTitel, optNr, optJahr, optKz})
        sortGroup->addButton(o, feld++);

    for (QLabel *l : findChildren<QLabel *>())
        l->setFocusPolicy(Qt::NoFocus);

    QWidget *order[] = {adrAutor, adrTitel, adrNr, adrJahr, adrKz, cmdVor, cmdzurueck, cmdEnde,
                        cmdNrSuch, cmdSuchen, cmdSpeichern, cmdNeu, txtSuchen, txtNrsuch, cndLoesch,
                        cmddrucken, cmdExport, cmdImport, cmdSortierNr, optAutor, optTitel, optNr,
                        optJahr, optKz, cmdNr, cmdNrfehl, cmdAkt, cmdDrukFehl, cmdDrukAll, cmdInfo};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    adrAutor->setFocus();
}

void FrmBiblio::wireCommands()
{
    auto on = [this](QPushButton *b, void (*command)(FrmBiblio &)) {
        connect(b, &QPushButton::clicked, this, [this, command] { command(*this); });
    };
    on(cmdInfo, cmdInfoClick);
    on(cmdAkt, cmdAktClick);
    on(cmdSortierNr, cmdSortierNrClick);
    on(cmdzurueck, cmdzurueckClick);
    on(cmdVor, cmdVorClick);
    on(cndLoesch, cndLoeschClick);
    on(cmddrucken, cmddruckenClick);
    on(cmdNeu, cmdNeuClick);
    on(cmdNr, cmdNrClick);
    on(cmdImport, cmdImportClick);
    on(cmdDrukAll, cmdDrukAllClick);
    on(cmdSpeichern, cmdSpeichernClick);
    on(cmdSuchen, cmdSuchenClick);
    on(cmdNrfehl, cmdNrfehlClick);
    on(cmdExport, cmdExportClick);
    on(cmdDrukFehl, cmdDrukFehlClick);
    on(cmdEnde, cmdEndeClick);
    on(cmdNrSuch, cmdNrSuchClick);
    connect(lblAnzahl, &ClickLabel::clicked, this, [this] { lblAnzahlClick(*this); });
    connect(txtNrsuch, &QLineEdit::textChanged, this, [this] { txtNrsuchChange(*this); });
    connect(txtSuchen, &QLineEdit::textChanged, this, [this] { txtSuchenChange(*this); });
    // Typing marks the title at once, and typing the record's text back
    // clears the mark; anzeigen's new texts come through here as well.
    for (int f = 1; f <= catalogue::fieldCount; ++f)
        connect(edit(f), &QLineEdit::textChanged, this, [this] {
            if (!refillingFields)
                refreshModified(*this);
        });
    connect(sortGroup, &QButtonGroup::idClicked, this, [this](int feld) { optionClick(*this, feld); });
}

FrmBiblio::~FrmBiblio() = default;

void FrmBiblio::closeEvent(QCloseEvent *event)
{
    // Closing through the frame ends the program like "Ende": nothing is
    // saved and nothing is asked, and no recovery copy is left. A save
    // under way is finished first, and the program ends once it has saved.
    if (saver->running()) {
        endAfterSave = true;
        event->ignore();
        return;
    }
    // A print being handed on is finished first as well.
    if (endAfterPrints(*this)) {
        event->ignore();
        return;
    }
    recovery->removeCopy();
    event->accept();
    emit endRequested();
}

} // namespace mainwindow
