#include "mainwindow/frmbiblio.h"

#include "catalogue/records.h"
#include "mainwindow/accessibility.h"
#include "mainwindow/commands.h"
#include "mainwindow/fieldaccess.h"
#include "mainwindow/keyboard.h"
#include "mainwindow/recovery.h"
#include "mainwindow/unsaved.h"
#include "painting/formunits.h"
#include "viewer/form1.h"

#include "resources/regal.h"

#include <QCloseEvent>
#include <QIcon>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <limits>
#include <memory>

// The icon lives in the window library's resources, which a static library
// does not register by itself; Q_INIT_RESOURCE works outside any namespace
// only.
static void initResources()
{
    Q_INIT_RESOURCE(bibliothek);
}

namespace mainwindow {

void WrapButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // The letter after "&" is the button's Alt key: underlined where the
    // style shows such letters, the "&" itself never drawn.
    int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
        flags |= Qt::TextHideMnemonic;
    p.drawItemText(area, flags, palette(), isEnabled(), caption, QPalette::ButtonText);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

namespace {

using painting::twips;

// Controls are made as children of the window: one made without a parent
// would first set itself up in the application's font and style, then all
// over again in the window's.
template <typename T>
T *place(T *control, QWidget *parent, const char *name, QRect geometry, double points, bool bold)
{
    Q_ASSERT(control->parentWidget() == parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    if (points > 0)
        control->setFont(painting::font(points, bold));
    return control;
}

} // namespace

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

FrmBiblio::FrmBiblio(catalogue::Module1 &state, QWidget *parent) : QWidget(parent), m(state)
{
    initResources();
    installFieldAccess();
    setObjectName(QStringLiteral("frmBiblio"));
    // "[*]" is where Qt shows the mark of unsaved changes.
    setWindowTitle(QStringLiteral("Quellborn-Bibliothek[*]"));
    setFont(painting::font());
    setFixedSize(painting::pixels(11775), painting::pixels(5715));
    recovery = new RecoveryKeeper(*this);
    buildControls();
    wireCommands();
    describeControls(*this);
    wireKeys(*this);
}

void FrmBiblio::buildControls()
{
    auto label = [this](const char *name, const QString &text, QRect g, double pt = 0,
                        Qt::Alignment align = Qt::AlignLeft) {
        auto *l = place(new QLabel(text, this), this, name, g, pt, false);
        l->setAlignment(align | Qt::AlignTop);
        return l;
    };
    auto button = [this](const char *name, const QString &text, QRect g, double pt = 0,
                         bool bold = false) {
        auto *b = place(new WrapButton(text, this), this, name, g, pt, bold);
        b->setAutoDefault(false);
        return b;
    };
    auto textBox = [this](const char *name, QRect g, Qt::Alignment align = Qt::AlignLeft) {
        auto *e = place(new QLineEdit(this), this, name, g, 0, false);
        e->setAlignment(align | Qt::AlignVCenter);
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
        return e;
    };
    auto option = [this](const char *name, QRect g) {
        return place(new QRadioButton(this), this, name, g, 0, false);
    };
    const Qt::Alignment centre = Qt::AlignHCenter, right = Qt::AlignRight;

    Image1 = label("Image1", QString(), twips(120, 120, 960, 945));
    // At scale 1 the picture comes from the raw pixels built in: a PNG would
    // make Qt load every image plugin to ask which one reads it, a good part
    // of the start-up, and even an XPM has to be parsed. A screen scaled by 2
    // gets the finer picture through an icon, which finds regal@2x.png.
    if (devicePixelRatioF() > 1.0)
        Image1->setPixmap(QIcon(QStringLiteral(":/regal.png")).pixmap(QSize(64, 63), devicePixelRatioF()));
    else
        Image1->setPixmap(QPixmap::fromImage(
            QImage(reinterpret_cast<const uchar *>(resources::regalPixels), resources::regalWidth,
                   resources::regalHeight, resources::regalWidth * int(sizeof *resources::regalPixels),
                   QImage::Format_RGB32)));
    lblCopy = label("lblCopy", QStringLiteral("Buchkartei\n© Quellborn"), twips(1440, 240, 1455, 495), 0, centre);
    lblBiblio = label("lblBiblio", QStringLiteral("Vereins-Bibliothek "), twips(3120, 240, 4575, 495), 24, centre);
    Command1 = button("Command1", QStringLiteral("&Info"), twips(1800, 960, 735, 375), 12);
    // The number labels hold four digits of the face that stands in for "MS
    // Sans Serif", which is wider than the one the window was drawn for:
    // each was widened, towards the side its text is not aligned to (both
    // sides for a centred one), so its text stays where it was drawn.
    adrLfd = label("adrLfd", QString(), twips(4410, 960, 435, 255), 0, centre);
    Label2 = label("Label2", QStringLiteral("von"), twips(5040, 960, 375, 255));
    lblAnzahl = place(new ClickLabel(this), this, "lblAnzahl", twips(5520, 960, 495, 255), 0, false);
    lblAnzahl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mAnzahl = label("mAnzahl", QString(), twips(7875, 120, 540, 255), 12, right);
    lblEintrag = label("lblEintrag", QStringLiteral("Einträge:"), twips(8520, 120, 975, 375), 12);
    xAnzahl = label("xAnzahl", QString(), twips(7920, 480, 495, 255), 0, right);
    lblDa = label("lblDa", QStringLiteral("vorhanden"), twips(8520, 480, 1095, 255));
    yAnzahl = label("yAnzahl", QString(), twips(7920, 840, 495, 255), 0, right);
    lblFehlt = label("lblFehlt", QStringLiteral("fehlend"), twips(8520, 840, 855, 255));
    sAnzahl = label("sAnzahl", QString(), twips(9780, 120, 435, 255), 0, right);
    lblStation = label("lblStation", QStringLiteral("Station"), twips(10320, 120, 735, 255));
    gAnzahl = label("gAnzahl", QString(), twips(9780, 480, 435, 255), 0, right);
    lblGross = label("lblGross", QStringLiteral("Großformat"), twips(10320, 480, 1095, 255));
    cmdAkt = button("cmdAkt", QStringLiteral("&!"), twips(11040, 840, 375, 375));
    lblAutor = label("lblAutor", QStringLiteral("&Autor:"), twips(840, 1920, 855, 255), 12);
    lblTitel = label("lblTitel", QStringLiteral("&Titel:"), twips(4920, 1920, 615, 255), 12);
    lblNr = label("lblNr", QStringLiteral("&Buch-Nr"), twips(8280, 1800, 975, 375), 12);
    lblJahr = label("lblJahr", QStringLiteral("&Jahr"), twips(9840, 1800, 855, 255), 12, centre);
    lblKz = label("lblKz", QStringLiteral("&Fach"), twips(10920, 1800, 615, 255), 12, centre);
    adrAutor = textBox("adrAutor", twips(240, 2280, 3495, 375));
    adrTitel = textBox("adrTitel", twips(3840, 2280, 3975, 375));
    adrNr = textBox("adrNr", twips(7920, 2280, 1575, 375), centre);
    adrJahr = textBox("adrJahr", twips(9600, 2280, 1335, 375), centre);
    adrKz = textBox("adrKz", twips(11040, 2280, 495, 375), centre);
    Option1 = option("Option1", twips(1440, 2880, 255, 255));
    Option2 = option("Option2", twips(4440, 2880, 255, 255));
    Option3 = option("Option3", twips(8520, 2880, 255, 255));
    Option4 = option("Option4", twips(9960, 2880, 255, 255));
    Option5 = option("Option5", twips(11160, 2880, 255, 255));
    cmdSortierNr = button("cmdSortierNr", QStringLiteral("S&ortieren"), twips(2040, 2760, 1335, 495));
    cmdzurueck = button("cmdzurueck", QStringLiteral("&Zurück"), twips(480, 3480, 1335, 495));
    cmdVor = button("cmdVor", QStringLiteral("&Vorwärts"), twips(2040, 3480, 1335, 495));
    cndLoesch = button("cndLoesch", QStringLiteral("Eintrag l&öschen"), twips(5520, 3360, 1695, 495));
    cmddrucken = button("cmddrucken", QStringLiteral("&Karte drucken"), twips(7440, 3360, 1575, 495));
    cmdNeu = button("cmdNeu", QStringLiteral("&Neu-Eintrag"), twips(9240, 3360, 1695, 495));
    Label1 = label("Label1", QStringLiteral("Text-Datei:"), twips(3840, 3600, 1335, 255), 0, centre);
    cmdNr = button("cmdNr", QStringLiteral("Ver&gebene Buch-Nr."), twips(3840, 3960, 1335, 615));
    cmdImport = button("cmdImport", QStringLiteral("Excel I&mport .csv"), twips(5520, 3960, 1695, 615));
    cmdDrukAll = button("cmdDrukAll", QStringLiteral("Liste &drucken Alle"), twips(7440, 3960, 1575, 615));
    cmdSpeichern = button("cmdSpeichern", QStringLiteral("Datei s&peichern"), twips(9240, 3960, 1695, 615));
    txtSuchen = textBox("txtSuchen", twips(480, 4320, 1335, 375), centre);
    cmdSuchen = button("cmdSuchen", QStringLiteral("S&uchen"), twips(2160, 4320, 1215, 495));
    cmdNrfehl = button("cmdNrfehl", QStringLiteral("Fe&hlende Buch-Nr."), twips(3840, 4680, 1335, 615));
    cmdExport = button("cmdExport", QStringLiteral("Excel E&xport .txt"), twips(5520, 4680, 1695, 615));
    cmdDrukFehl = button("cmdDrukFehl", QStringLiteral("Liste dru&cken Fehlende"), twips(7440, 4680, 1575, 615));
    cmdEnde = button("cmdEnde", QStringLiteral("&Ende"), twips(9600, 4680, 1335, 615), 12, true);
    txtNrsuch = textBox("txtNrsuch", twips(480, 4920, 1335, 375), centre);
    cmdNrSuch = button("cmdNrSuch", QStringLiteral("Lfd N&r suchen"), twips(1920, 4920, 1455, 495));

    // The five option buttons are one group; none is selected at start.
    sortGroup = new QButtonGroup(this);
    sortGroup->setExclusive(true);
    int feld = 1;
    for (QRadioButton *o : {Option1, Option2, Option3, Option4, Option5})
        sortGroup->addButton(o, feld++);

    for (QLabel *l : findChildren<QLabel *>())
        l->setFocusPolicy(Qt::NoFocus);

    QWidget *order[] = {adrAutor, adrTitel, adrNr, adrJahr, adrKz, cmdVor, cmdzurueck, cmdEnde,
                        cmdNrSuch, cmdSuchen, cmdSpeichern, cmdNeu, txtSuchen, txtNrsuch, cndLoesch,
                        cmddrucken, cmdExport, cmdImport, cmdSortierNr, Option1, Option2, Option3,
                        Option4, Option5, cmdNr, cmdNrfehl, cmdAkt, cmdDrukFehl, cmdDrukAll, Command1};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    adrAutor->setFocus();
}

void FrmBiblio::wireCommands()
{
    auto on = [this](QPushButton *b, void (*command)(FrmBiblio &)) {
        connect(b, &QPushButton::clicked, this, [this, command] { command(*this); });
    };
    on(Command1, command1Click);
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
    // saved and nothing is asked, and no recovery copy is left.
    recovery->removeCopy();
    event->accept();
    emit endRequested();
}

} // namespace mainwindow
