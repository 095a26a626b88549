#include "mainwindow/boxes.h"

#include <QEvent>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cerrno>

void warnung(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Warnung"), text, QMessageBox::Ok, parent);
    box.exec();
}

bool frage(QWidget *parent, const QString &text, QMessageBox::StandardButton preselected)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Warnung"), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(preselected);
    return box.exec() == QMessageBox::Yes;
}

void warnungErsetzt(QWidget *parent, const QString &fileName, const QList<int> &records)
{
    if (records.isEmpty())
        return;
    // Ten numbers at most: a longer list would make the box taller than
    // the screen.
    constexpr qsizetype shownMax = 10;
    QStringList numbers;
    for (qsizetype i = 0; i < qMin(records.size(), shownMax); ++i)
        numbers << QString::number(records[i]);
    QString list = numbers.join(QStringLiteral(", "));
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
    static constexpr const char *name = "startupWarnings";

    explicit StartupWarnings(QWidget *window) : QObject(window), m_window(window)
    {
        setObjectName(QLatin1String(name));
        if (m_window->isVisible())
            waitForScreen();
        else
            m_window->installEventFilter(this);
    }

    QStringList texts;
    bool pending() const { return !m_done; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show) {
            m_window->removeEventFilter(this);
            waitForScreen();
        } else if (watched == m_handle && event->type() == QEvent::Expose && m_handle->isExposed()) {
            m_handle->removeEventFilter(this);
            showLater();
        }
        return false;
    }

private:
    // A window is drawn a moment after show(); the boxes come after that, so
    // that they stand centred over a window the user already sees. Should
    // the window never be drawn (a minimised start), they come all the same.
    void waitForScreen()
    {
        m_handle = m_window->windowHandle();
        if (m_handle && !m_handle->isExposed()) {
            m_handle->installEventFilter(this);
            QTimer::singleShot(2000, this, [this] { showAll(); });
        } else {
            showLater();
        }
    }
    void showLater()
    {
        QMetaObject::invokeMethod(this, [this] { showAll(); }, Qt::QueuedConnection);
    }
    void showAll()
    {
        if (m_started)
            return;
        m_started = true;
        if (m_handle)
            m_handle->removeEventFilter(this);
        // Warnings queued from now on get a collector of their own.
        setObjectName(QString());
        while (!texts.isEmpty())
            warnung(m_window, texts.takeFirst());
        m_done = true;
        deleteLater();
    }

    QWidget *m_window;
    QPointer<QWindow> m_handle;
    bool m_started = false;
    bool m_done = false;
};

// The collector of `window` still open for more warnings, if any. (The
// class has no meta-object of its own, so findChild cannot tell it apart.)
StartupWarnings *startupWarnings(QWidget *window)
{
    for (QObject *child : window->children()) {
        auto *q = dynamic_cast<StartupWarnings *>(child);
        if (q && q->objectName() == QLatin1String(StartupWarnings::name))
            return q;
    }
    return nullptr;
}

} // namespace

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
    return QStringLiteral("Beim Start wurden nur die ersten 2000 Einträge aus buchkart.dat geladen.\n"
                          "Beim Speichern gehen die weiteren verloren. Trotzdem speichern?");
}

QString leseGrund(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("keine Berechtigung");
    case EISDIR:
        return QStringLiteral("ein Ordner dieses Namens ist im Weg");
    case EIO:
        return QStringLiteral("Ein-/Ausgabefehler des Datenträgers");
    case ENOMEM:
        return QStringLiteral("zu wenig Speicher");
    default:
        return QStringLiteral("Fehler %1 des Systems").arg(error);
    }
}

void warnungImport(QWidget *parent, const QString &grund)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Warnung"),
                    QStringLiteral("buchkart.csv fehlt, Excel-Import nicht möglich\n") + grund,
                    QMessageBox::Ok, parent);
    box.exec();
}

QString grundFehlt()
{
    return QStringLiteral("Datei nicht gefunden");
}

QString grundNichtLesbar(int error)
{
    return QStringLiteral("Datei nicht lesbar: ") + leseGrund(error);
}

QString grundZeileZuKurz(int line)
{
    return QStringLiteral("Zeile %1 hat weniger als fünf Felder").arg(line);
}

QString grundZuVieleZeilen()
{
    return QStringLiteral("mehr als 2000 Zeilen");
}

QString grundZuGross()
{
    return QStringLiteral("Datei zu groß: mehr als 16 MB");
}
