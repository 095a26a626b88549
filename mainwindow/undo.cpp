#include "mainwindow/undo.h"

#include "catalogue/records.h"
#include "mainwindow/screenreader.h"
#include "mainwindow/sentences.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/parts.h"
#include "mainwindow/unsaved.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QUndoCommand>

#include <optional>
#include <utility>

using catalogue::Catalogue;
using catalogue::Row;
using catalogue::deleteCurrentRecord;
using catalogue::maxRecords;

namespace mainwindow {

namespace {

// One step. The command has made it already when it is pushed, so the
// first redo, which QUndoStack calls on push, does nothing.
class Step : public QUndoCommand {
public:
    Step(Catalogue &m, qint16 &lfd, const QString &what) : m_m(m), m_lfd(lfd) { setText(what); }

    void undo() final { back(m_m, m_lfd); }
    void redo() final
    {
        if (!std::exchange(m_pushed, false))
            forward(m_m, m_lfd);
    }

    // What lblAnzahl shows after the step is taken back or made again, for
    // the commands that write it ("Eintrag löschen", the import).
    virtual std::optional<QString> countShown(bool undone) const
    {
        Q_UNUSED(undone);
        return std::nullopt;
    }

protected:
    // Each leaves lfd at the row to show.
    virtual void back(Catalogue &m, qint16 &lfd) = 0;
    virtual void forward(Catalogue &m, qint16 &lfd) = 0;

private:
    Catalogue &m_m;
    qint16 &m_lfd;
    bool m_pushed = true;
};

// A few rows with new texts, the count and lfd: an edit, a new record.
class RowsStep : public Step {
public:
    struct Rows {
        QList<int> numbers;
        QList<Row> texts;
        qint16 anzahl = 0;
        qint16 lfd = 0;
    };

    RowsStep(Catalogue &m, qint16 &lfd, const QString &what, Rows before, Rows after)
        : Step(m, lfd, what), m_before(std::move(before)), m_after(std::move(after))
    {
    }

private:
    static void put(Catalogue &m, qint16 &lfd, const Rows &rows)
    {
        for (qsizetype i = 0; i < rows.numbers.size(); ++i)
            m.setRow(rows.numbers[i], rows.texts[i]);
        m.setAnzahl(rows.anzahl);
        lfd = rows.lfd;
    }
    void back(Catalogue &m, qint16 &lfd) override { put(m, lfd, m_before); }
    void forward(Catalogue &m, qint16 &lfd) override { put(m, lfd, m_after); }

    Rows m_before, m_after;
};

RowsStep::Rows rowsNow(const Catalogue &m, qint16 lfd, const QList<int> &numbers)
{
    RowsStep::Rows rows{numbers, {}, m.anzahl(), lfd};
    for (int r : numbers)
        rows.texts.append(m.row(r));
    return rows;
}

// Only the deleted record is kept: taking the step back moves the records
// after it down one row again, which also gives the last row the record it
// held (the delete left a copy of it there).
class DeleteStep : public Step {
public:
    DeleteStep(Catalogue &m, qint16 &lfd, int row, Row record, QString countShown)
        : Step(m, lfd, schrittGeloescht(row)), m_row(row), m_record(std::move(record)),
          m_countShown(std::move(countShown)), m_anzahlAfter(m.anzahl())
    {
    }

    std::optional<QString> countShown(bool undone) const override
    {
        return undone ? m_countShown : QString::number(m_anzahlAfter);
    }

private:
    void back(Catalogue &m, qint16 &lfd) override
    {
        for (int r = m.anzahl() + 1; r > m_row; --r)
            m.setRow(r, m.row(r - 1));
        m.setRow(m_row, m_record);
        m.setAnzahl(m.anzahl() + 1);
        lfd = qint16(m_row);
    }
    void forward(Catalogue &m, qint16 &lfd) override
    {
        lfd = qint16(m_row);
        deleteCurrentRecord(m, lfd);
    }

    int m_row;
    Row m_record;
    QString m_countShown;
    int m_anzahlAfter;
};

// Where each record came from, so the rows move back and forth once each.
class SortStep : public Step {
public:
    SortStep(Catalogue &m, qint16 &lfd, int feld, std::vector<int> from)
        : Step(m, lfd, schrittSortiert(feld)), m_from(std::move(from))
    {
    }

private:
    // The texts are shared, not copied.
    void back(Catalogue &m, qint16 &lfd) override
    {
        const int n = int(m_from.size()) - 1;
        std::vector<Row> records(size_t(n) + 1);
        for (int r = 1; r <= n; ++r)
            records[size_t(m_from[size_t(r)])] = m.row(r);
        for (int r = 1; r <= n; ++r)
            m.setRow(r, std::move(records[size_t(r)]));
        lfd = 0;
    }
    void forward(Catalogue &m, qint16 &lfd) override
    {
        const int n = int(m_from.size()) - 1;
        std::vector<Row> records(size_t(n) + 1);
        for (int r = 1; r <= n; ++r)
            records[size_t(r)] = m.row(r);
        for (int r = 1; r <= n; ++r)
            m.setRow(r, std::move(records[size_t(m_from[size_t(r)])]));
        lfd = 0;
    }

    std::vector<int> m_from;
};

// The rows the import wrote, before and after; the rows above the imported
// ones it left alone. The texts are shared, so each row costs its six
// references.
class ImportStep : public Step {
public:
    ImportStep(Catalogue &m, qint16 &lfd, QList<Row> before, QList<Row> after, qint16 anzahlBefore,
               QString countShown)
        : Step(m, lfd, schrittImportiert(int(after.size()))), m_before(std::move(before)), m_after(std::move(after)),
          m_anzahlBefore(anzahlBefore), m_countShown(std::move(countShown))
    {
    }

    std::optional<QString> countShown(bool undone) const override
    {
        return undone ? m_countShown : QString::number(m_after.size());
    }

private:
    // Replaced as the import replaced them: a change, even where the
    // imported rows held what was there before.
    void back(Catalogue &m, qint16 &lfd) override
    {
        m.replaceRecords(m_before);
        m.setAnzahl(m_anzahlBefore);
        lfd = 0;
    }
    void forward(Catalogue &m, qint16 &lfd) override
    {
        m.replaceRecords(m_after);
        lfd = 0;
    }

    QList<Row> m_before, m_after;
    qint16 m_anzahlBefore;
    QString m_countShown;
};

enum class Way { None, Back, Again };

Way way(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    if (key.key() == Qt::Key_Z && mods == Qt::ControlModifier)
        return Way::Back;
    if ((key.key() == Qt::Key_Y && mods == Qt::ControlModifier)
        || (key.key() == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier)))
        return Way::Again;
    return Way::None;
}

} // namespace

UndoSteps::UndoSteps(Parts &w) : QObject(&w.window), m_window(w)
{
    m_stack.setUndoLimit(keptSteps);
}

void UndoSteps::watchKeys()
{
    // A line edit takes Ctrl+Z for its own typing, so the keys are looked
    // at before it gets them; the buttons leave them to the window.
    m_window.window.installEventFilter(this);
    for (QLineEdit *e : m_window.ui.lineEdits())
        e->installEventFilter(this);
}

bool UndoSteps::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const Way w = way(*static_cast<QKeyEvent *>(event));
    if (w == Way::None)
        return false;
    if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
        if (w == Way::Back && edit->isUndoAvailable()) {
            edit->undo();
            return true;
        }
        if (w == Way::Again && edit->isRedoAvailable()) {
            edit->redo();
            return true;
        }
    }
    if (w == Way::Back)
        undo();
    else
        redo();
    return true;
}

void UndoSteps::afterStep()
{
    // Back at the step the file holds: the catalogue is what was read or
    // saved, though the revision has moved on with each step on the way.
    if (m_stack.isClean())
        m_window.dataFile.sameAsFile(m_window.m);
}

void UndoSteps::push(QUndoCommand *step)
{
    m_stack.push(step);
    afterStep();
    refreshModified(m_window);
}

void UndoSteps::undo()
{
    if (!m_stack.canUndo()) {
        m_window.announcer.announce(ansageNichtsRueckgaengig());
        return;
    }
    const auto *step = static_cast<const Step *>(m_stack.command(m_stack.index() - 1));
    m_stack.undo();
    afterStep();
    anzeigen(m_window);
    if (const std::optional<QString> count = step->countShown(true))
        m_window.ui.lblAnzahl->setText(*count);
    m_window.announcer.announce(ansageRueckgaengig(step->text()));
}

void UndoSteps::redo()
{
    if (!m_stack.canRedo()) {
        m_window.announcer.announce(ansageNichtsWiederherzustellen());
        return;
    }
    const auto *step = static_cast<const Step *>(m_stack.command(m_stack.index()));
    m_stack.redo();
    afterStep();
    anzeigen(m_window);
    if (const std::optional<QString> count = step->countShown(false))
        m_window.ui.lblAnzahl->setText(*count);
    m_window.announcer.announce(ansageWiederhergestellt(step->text()));
}

void UndoSteps::saved()
{
    m_stack.setClean();
}

void UndoSteps::awayFromFile()
{
    m_stack.resetClean();
}

void UndoSteps::edited(int row, const Row &before)
{
    Catalogue &m = m_window.m;
    qint16 &lfd = m_window.browsing.lfd;
    RowsStep::Rows was = rowsNow(m, lfd, {row});
    was.texts[0] = before;
    push(new RowsStep(m, lfd, schrittGeaendert(row), std::move(was), rowsNow(m, lfd, {row})));
}

void UndoSteps::added(qint16 lfdBefore, const Row &rowZeroBefore, const Row &rowBefore)
{
    Catalogue &m = m_window.m;
    qint16 &lfd = m_window.browsing.lfd;
    const QList<int> rows{0, int(m.anzahl())};
    RowsStep::Rows was{rows, {rowZeroBefore, rowBefore}, qint16(m.anzahl() - 1), lfdBefore};
    push(new RowsStep(m, lfd, schrittNeuerEintrag(m.anzahl()), std::move(was), rowsNow(m, lfd, rows)));
}

void UndoSteps::deleted(int row, const Row &record, const QString &countShown)
{
    push(new DeleteStep(m_window.m, m_window.browsing.lfd, row, record, countShown));
}

void UndoSteps::sorted(int feld, const std::vector<int> &from)
{
    // Records with equal texts may change places; that moves nothing.
    const Catalogue &m = m_window.m;
    const int n = int(from.size()) - 1;
    std::vector<int> to(from.size());
    for (int r = 1; r <= n; ++r)
        to[size_t(from[size_t(r)])] = r;
    for (int r = 1; r <= n; ++r) {
        if (m.row(r) != m.row(to[size_t(r)])) {
            push(new SortStep(m_window.m, m_window.browsing.lfd, feld, from));
            return;
        }
    }
}

void UndoSteps::imported(QList<Row> rows, qint16 anzahlBefore, const QString &countShown)
{
    Catalogue &m = m_window.m;
    const qsizetype n = qBound(0, int(m.anzahl()), maxRecords);
    rows.resize(n);
    rows.squeeze();
    QList<Row> after;
    after.reserve(n);
    for (int r = 1; r <= n; ++r)
        after << m.row(r);
    push(new ImportStep(m, m_window.browsing.lfd, std::move(rows), std::move(after), anzahlBefore, countShown));
}

} // namespace mainwindow
