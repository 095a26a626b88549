#include "mainwindow/formcontrols.h"

#include "painting/faces.h"
#include "resources/regal.h"

#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyleOptionButton>
#include <QStylePainter>

// The pictures live in this library's resources, which a static library
// does not register by itself; Q_INIT_RESOURCE works outside any
// namespace only.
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

void OptionButton::paintEvent(QPaintEvent *event)
{
    QRadioButton::paintEvent(event);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRectF circle = QRectF(style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this))
                              .adjusted(1, 1, -1, -1);
    const QPalette &colours = palette();
    const QColor ring = hasFocus() ? colours.color(QPalette::Highlight)
                                   : painting::fainter(colours.color(QPalette::WindowText),
                                                       colours.color(QPalette::Window), 3.0);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ring, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(circle);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

namespace {

using painting::twips;

// The hints in the empty fields ("Kein Buch gewählt") in a fainter shade of
// the fields' text that still reads well on their background. A desktop's
// palette may bring a hint colour of its own that does not (one made for
// light fields, on dark ones), so the window sets its own, and sets it
// anew whenever the palette changes while the program runs.
class ReadableHints : public QObject {
public:
    explicit ReadableHints(QWidget &window) : QObject(&window), m_window(window)
    {
        apply();
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange)
            apply();
        return false;
    }

private:
    void apply()
    {
        QPalette colours = m_window.palette();
        bool changed = false;
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const QColor hint = painting::fainter(colours.color(group, QPalette::Text),
                                                  colours.color(group, QPalette::Base), 4.5);
            if (colours.color(group, QPalette::PlaceholderText) != hint) {
                colours.setColor(group, QPalette::PlaceholderText, hint);
                changed = true;
            }
        }
        // Only a real change: the new palette brings a PaletteChange itself.
        if (changed)
            m_window.setPalette(colours);
    }

    QWidget &m_window;
};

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

void buildFormControls(QWidget &window, FormControls &c)
{
    initResources();
    window.setFont(painting::font());
    new ReadableHints(window);
    window.setFixedSize(painting::pixels(11775), painting::pixels(5715));

    auto label = [&window](const char *name, const QString &text, QRect g, double pt = 0,
                           Qt::Alignment align = Qt::AlignLeft) {
        auto *l = place(new QLabel(text, &window), &window, name, g, pt, false);
        l->setAlignment(align | Qt::AlignTop);
        return l;
    };
    auto button = [&window](const char *name, const QString &text, QRect g, double pt = 0,
                            bool bold = false) {
        auto *b = place(new WrapButton(text, &window), &window, name, g, pt, bold);
        b->setAutoDefault(false);
        return b;
    };
    auto textBox = [&window](const char *name, QRect g, Qt::Alignment align = Qt::AlignLeft) {
        auto *e = place(new QLineEdit(&window), &window, name, g, 0, false);
        e->setAlignment(align | Qt::AlignVCenter);
        return e;
    };
    auto option = [&window](const char *name, QRect g) {
        return place(new OptionButton(&window), &window, name, g, 0, false);
    };
    const Qt::Alignment centre = Qt::AlignHCenter, right = Qt::AlignRight;

    c.imgRegal = label("Image1", QString(), twips(120, 120, 960, 945));
    // At scale 1 the picture comes from the raw pixels built in: a PNG would
    // make Qt load every image plugin to ask which one reads it, a good part
    // of the start-up, and even an XPM has to be parsed. A screen scaled by 2
    // gets the finer picture through an icon, which finds regal@2x.png.
    if (window.devicePixelRatioF() > 1.0)
        c.imgRegal->setPixmap(QIcon(QStringLiteral(":/regal.png")).pixmap(QSize(64, 63), window.devicePixelRatioF()));
    else
        c.imgRegal->setPixmap(QPixmap::fromImage(
            QImage(reinterpret_cast<const uchar *>(resources::regalPixels), resources::regalWidth,
                   resources::regalHeight, resources::regalWidth * int(sizeof *resources::regalPixels),
                   QImage::Format_RGB32)));
    c.lblCopy = label("lblCopy", QStringLiteral("Buchkartei\n© Quellborn"), twips(1440, 240, 1455, 495), 0, centre);
    c.lblBiblio = label("lblBiblio", QStringLiteral("Vereins-Bibliothek "), twips(3120, 240, 4575, 495), 24, centre);
    c.cmdInfo = button("Command1", QStringLiteral("&Info"), twips(1800, 960, 735, 375), 12);
    // The number labels hold four digits of the face that stands in for "MS
    // Sans Serif", which is wider than the one the window was drawn for:
    // each was widened, towards the side its text is not aligned to (both
    // sides for a centred one), so its text stays where it was drawn.
    c.adrLfd = label("adrLfd", QString(), twips(4410, 960, 435, 255), 0, centre);
    c.lblVon = label("Label2", QStringLiteral("von"), twips(5040, 960, 375, 255));
    c.lblAnzahl = place(new ClickLabel(&window), &window, "lblAnzahl", twips(5520, 960, 495, 255), 0, false);
    c.lblAnzahl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    c.mAnzahl = label("mAnzahl", QString(), twips(7875, 120, 540, 255), 12, right);
    c.lblEintrag = label("lblEintrag", QStringLiteral("Einträge:"), twips(8520, 120, 975, 375), 12);
    c.xAnzahl = label("xAnzahl", QString(), twips(7920, 480, 495, 255), 0, right);
    c.lblDa = label("lblDa", QStringLiteral("vorhanden"), twips(8520, 480, 1095, 255));
    c.yAnzahl = label("yAnzahl", QString(), twips(7920, 840, 495, 255), 0, right);
    c.lblFehlt = label("lblFehlt", QStringLiteral("fehlend"), twips(8520, 840, 855, 255));
    c.sAnzahl = label("sAnzahl", QString(), twips(9780, 120, 435, 255), 0, right);
    c.lblStation = label("lblStation", QStringLiteral("Station"), twips(10320, 120, 735, 255));
    c.gAnzahl = label("gAnzahl", QString(), twips(9780, 480, 435, 255), 0, right);
    c.lblGross = label("lblGross", QStringLiteral("Großformat"), twips(10320, 480, 1095, 255));
    c.cmdAkt = button("cmdAkt", QStringLiteral("&!"), twips(11040, 840, 375, 375));
    c.lblAutor = label("lblAutor", QStringLiteral("&Autor:"), twips(840, 1920, 855, 255), 12);
    c.lblTitel = label("lblTitel", QStringLiteral("&Titel:"), twips(4920, 1920, 615, 255), 12);
    c.lblNr = label("lblNr", QStringLiteral("&Buch-Nr"), twips(8280, 1800, 975, 375), 12);
    c.lblJahr = label("lblJahr", QStringLiteral("&Jahr"), twips(9840, 1800, 855, 255), 12, centre);
    c.lblKz = label("lblKz", QStringLiteral("&Fach"), twips(10920, 1800, 615, 255), 12, centre);
    c.adrAutor = textBox("adrAutor", twips(240, 2280, 3495, 375));
    c.adrTitel = textBox("adrTitel", twips(3840, 2280, 3975, 375));
    c.adrNr = textBox("adrNr", twips(7920, 2280, 1575, 375), centre);
    c.adrJahr = textBox("adrJahr", twips(9600, 2280, 1335, 375), centre);
    c.adrKz = textBox("adrKz", twips(11040, 2280, 495, 375), centre);
    c.optAutor = option("Option1", twips(1440, 2880, 255, 255));
    c.optTitel = option("Option2", twips(4440, 2880, 255, 255));
    c.optNr = option("Option3", twips(8520, 2880, 255, 255));
    c.optJahr = option("Option4", twips(9960, 2880, 255, 255));
    c.optKz = option("Option5", twips(11160, 2880, 255, 255));
    c.cmdSortierNr = button("cmdSortierNr", QStringLiteral("S&ortieren"), twips(2040, 2760, 1335, 495));
    c.cmdzurueck = button("cmdzurueck", QStringLiteral("&Zurück"), twips(480, 3480, 1335, 495));
    c.cmdVor = button("cmdVor", QStringLiteral("&Vorwärts"), twips(2040, 3480, 1335, 495));
    c.cndLoesch = button("cndLoesch", QStringLiteral("Eintrag l&öschen"), twips(5520, 3360, 1695, 495));
    c.cmddrucken = button("cmddrucken", QStringLiteral("&Karte drucken"), twips(7440, 3360, 1575, 495));
    c.cmdNeu = button("cmdNeu", QStringLiteral("&Neu-Eintrag"), twips(9240, 3360, 1695, 495));
    c.lblTextDatei = label("Label1", QStringLiteral("Text-Datei:"), twips(3840, 3600, 1335, 255), 0, centre);
    c.cmdNr = button("cmdNr", QStringLiteral("Ver&gebene Buch-Nr."), twips(3840, 3960, 1335, 615));
    c.cmdImport = button("cmdImport", QStringLiteral("Excel I&mport .csv"), twips(5520, 3960, 1695, 615));
    c.cmdDrukAll = button("cmdDrukAll", QStringLiteral("Liste &drucken Alle"), twips(7440, 3960, 1575, 615));
    c.cmdSpeichern = button("cmdSpeichern", QStringLiteral("Datei s&peichern"), twips(9240, 3960, 1695, 615));
    c.txtSuchen = textBox("txtSuchen", twips(480, 4320, 1335, 375), centre);
    c.cmdSuchen = button("cmdSuchen", QStringLiteral("S&uchen"), twips(2160, 4320, 1215, 495));
    c.cmdNrfehl = button("cmdNrfehl", QStringLiteral("Fe&hlende Buch-Nr."), twips(3840, 4680, 1335, 615));
    c.cmdExport = button("cmdExport", QStringLiteral("Excel E&xport .txt"), twips(5520, 4680, 1695, 615));
    c.cmdDrukFehl = button("cmdDrukFehl", QStringLiteral("Liste dru&cken Fehlende"), twips(7440, 4680, 1575, 615));
    c.cmdEnde = button("cmdEnde", QStringLiteral("&Ende"), twips(9600, 4680, 1335, 615), 12, true);
    c.txtNrsuch = textBox("txtNrsuch", twips(480, 4920, 1335, 375), centre);
    c.cmdNrSuch = button("cmdNrSuch", QStringLiteral("Lfd N&r suchen"), twips(1920, 4920, 1455, 495));

    // Each label above a field takes the field's Alt key ("&Autor:" shows
    // as an underlined A).
    c.lblAutor->setBuddy(c.adrAutor);
    c.lblTitel->setBuddy(c.adrTitel);
    c.lblNr->setBuddy(c.adrNr);
    c.lblJahr->setBuddy(c.adrJahr);
    c.lblKz->setBuddy(c.adrKz);
}

QLineEdit *FormControls::edit(int feld) const
{
    switch (feld) {
    case 1: return adrAutor;
    case 2: return adrTitel;
    case 3: return adrNr;
    case 4: return adrJahr;
    default: return adrKz;
    }
}

QList<QLabel *> FormControls::labels() const
{
    return {imgRegal, lblCopy,    lblBiblio, adrLfd,   lblVon,   mAnzahl,  lblEintrag, xAnzahl,
            lblDa,    yAnzahl,    lblFehlt,  sAnzahl,  lblStation, gAnzahl, lblGross, lblAutor,
            lblTitel, lblNr,      lblJahr,   lblKz,    lblTextDatei, lblAnzahl};
}

QList<QLineEdit *> FormControls::lineEdits() const
{
    return {adrAutor, adrTitel, adrNr, adrJahr, adrKz, txtSuchen, txtNrsuch};
}

QList<QPushButton *> FormControls::pushButtons() const
{
    return {cmdInfo, cmdAkt,    cmdSortierNr, cmdzurueck, cmdVor,    cndLoesch,   cmddrucken, cmdNeu, cmdNr,
            cmdImport, cmdDrukAll, cmdSpeichern, cmdSuchen, cmdNrfehl, cmdExport, cmdDrukFehl, cmdEnde, cmdNrSuch};
}

QList<QAbstractButton *> FormControls::buttons() const
{
    QList<QAbstractButton *> out;
    for (QPushButton *b : pushButtons())
        out << b;
    for (QRadioButton *o : {optAutor, optTitel, optNr, optJahr, optKz})
        out << o;
    return out;
}

QList<QWidget *> FormControls::all() const
{
    QList<QWidget *> out;
    for (QLabel *l : labels())
        out << l;
    for (QLineEdit *e : lineEdits())
        out << e;
    for (QAbstractButton *b : buttons())
        out << b;
    return out;
}

void showRowHint(FormControls &c, bool noRecord)
{
    c.adrAutor->setPlaceholderText(noRecord ? QStringLiteral("Kein Buch gewählt") : QString());
    c.adrTitel->setPlaceholderText(noRecord ? QStringLiteral("Neu-Eintrag legt ein Buch an") : QString());
}

} // namespace mainwindow
