// What a screen reader gets when it asks the seven line edits of the main
// window for their text by characters, words, sentences and lines: an
// answer to every question at every offset, the end of the text included,
// within a second, and the whole text in one attribute run.

#include "support/guitest.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Object names, looked up with findChild. Every name here multiplies the data rows: with eight
// texts, the boundary test gets 56 of them.
const char *const fieldNames[] = {"adrAutor", "adrTitel", "adrNr", "adrJahr", "adrKz", "txtSuchen", "txtNrsuch"};

// Ends the test with the question that has gone unanswered for a second:
// an answer that never comes would otherwise hold the test until CTest
// gives up on it, without saying which question it was.
class Watchdog {
public:
    Watchdog() : thread([this] { watch(); }) {}
    // The flag is set under the mutex so that the watcher cannot miss it between testing it and
    // going to sleep. The join must finish before the members the thread uses go away. This also
    // runs when a failed check returns early from the test.
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
        thread.join();
    }
    // The question is stored before the call it describes, because a call that hangs can no longer
    // report anything itself. The counter tells this question from the one before it, even if
    // disarm and arm both ran before the watcher woke.
    void arm(const QString &question)
    {
        std::lock_guard lock(mutex);
        what = question.toStdString();
        armed = true;
        ++asked;
        changed.notify_all();
    }
    // No notify is needed: the watcher wakes at the next arm or when its second is up, finds the
    // flag cleared and goes back to waiting without a deadline.
    void disarm()
    {
        std::lock_guard lock(mutex);
        armed = false;
    }

private:
    // Runs in the watchdog's own thread and holds the mutex except while it waits, so the flags
    // and the question text are read in one consistent state.
    void watch()
    {
        std::unique_lock lock(mutex);
        while (!stop) {
            if (!armed) {
                changed.wait(lock);
                continue;
            }
            const quint64 question = asked;
            // On a timeout wait_for returns the value of the condition, so the result is false
            // only if the very same question is still open after a full second. qFatal then aborts
            // the whole test program, as a blocked call cannot be interrupted from here.
            if (!changed.wait_for(lock, std::chrono::seconds(1),
                                  [&] { return stop || !armed || asked != question; }))
                qFatal("no answer within a second to %s", what.c_str());
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::string what;
    bool armed = false, stop = false;
    quint64 asked = 0;
    // Must stay the last member: members are built in order of declaration, and watch() uses the
    // mutex, the condition and the flags as soon as the thread starts.
    std::thread thread;
};

// The offsets start at -1, which no expected answer contains, so a call that leaves them unset
// cannot pass by chance.
struct Answer {
    QString text;
    int start = -1, end = -1;
    bool operator==(const Answer &o) const { return text == o.text && start == o.start && end == o.end; }
};

// QCOMPARE finds this overload through the argument's namespace and prints a mismatch as, for
// example, "Hedwig" (10, 16) instead of only saying that the values differ.
char *toString(const Answer &a)
{
    return QTest::toString(QStringLiteral("\"%1\" (%2, %3)").arg(a.text).arg(a.start).arg(a.end));
}

// What a reader must get from pieces that together make the text: the piece
// the offset stands in (at the end of the text the last piece, but no
// character), or the one before or after it.
Answer expected(const QStringList &pieces, int offset, int step, bool characters)
{
    QList<int> starts;
    int length = 0;
    for (const QString &p : pieces) {
        starts << length;
        length += int(p.size());
    }
    // The size of the list stands for "in no piece", which is what remains at the end of the text
    // and for an empty text.
    int index = int(pieces.size());
    for (int i = 0; i < pieces.size(); ++i)
        if (offset >= starts[i] && offset < starts[i] + pieces[i].size())
            index = i;
    // At offset 16 words fall back to "Hedwig", so the word before is ", ". Characters keep the
    // index past the last one, so the character there is empty and the one before is "g" (15, 16).
    if (index == pieces.size() && !characters && !pieces.isEmpty())
        index = int(pieces.size()) - 1;
    index += step;
    if (index < 0)
        return {QString(), 0, 0};
    // Past the last piece the answer is empty but stands at the end of the text, whereas before
    // the first piece it stands at 0.
    if (index >= pieces.size())
        return {QString(), length, length};
    return {pieces[index], starts[index], starts[index] + int(pieces[index].size())};
}

QStringList letters(const QString &text)
{
    QStringList out;
    for (QChar c : text)
        out << QString(c);
    return out;
}

} // namespace

// Lets QtTest hold the enum in a data column and fetch it again; the macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)

class TestGuiFieldAccess : public GuiTest {
    Q_OBJECT
private slots:
    void everyBoundaryAtEveryOffset_data();
    void everyBoundaryAtEveryOffset();
    void endOfText_data();
    void endOfText();
    void oneAttributeRun_data();
    void oneAttributeRun();
    void textPutInIsTyped_data();
    void textPutInIsTyped();
};

void TestGuiFieldAccess::everyBoundaryAtEveryOffset_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("characters");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("sentences");

    const struct {
        const char *name;
        QString text;
        QStringList characters; // one a UTF-16 unit when empty
        QStringList words;
        QStringList sentences;  // the whole text when empty
    } texts[] = {
        {"comma", u"Brandner, Hedwig"_qs, {}, {u"Brandner, "_qs, u"Hedwig"_qs}, {}},
        {"umlauts", u"Die Mühle am Kaltenbach"_qs, {},
         {u"Die "_qs, u"Mühle "_qs, u"am "_qs, u"Kaltenbach"_qs}, {}},
        {"book number", u"A-003"_qs, {}, {u"A-"_qs, u"003"_qs}, {}},
        {"sentences", u"Weiß? Nein. Grün!"_qs, {},
         {u"Weiß? "_qs, u"Nein. "_qs, u"Grün!"_qs},
         {u"Weiß? "_qs, u"Nein. "_qs, u"Grün!"_qs}},
        {"combining mark", u"Mu\u0308ller"_qs,
         {u"M"_qs, u"u\u0308"_qs, u"l"_qs, u"l"_qs, u"e"_qs, u"r"_qs}, {u"Mu\u0308ller"_qs}, {}},
        {"blanks around", u" 1987 "_qs, {}, {u" "_qs, u"1987 "_qs}, {}},
        {"one letter", u"S"_qs, {}, {u"S"_qs}, {}},
        {"empty", QString(), {}, {}, {}},
    };
    for (const char *field : fieldNames)
        for (const auto &t : texts)
            QTest::addRow("%s %s", field, t.name)
                << QString::fromLatin1(field) << t.text
                << (t.characters.isEmpty() ? letters(t.text) : t.characters) << t.words
                << (t.sentences.isEmpty() && !t.text.isEmpty() ? QStringList{t.text} : t.sentences);
}

void TestGuiFieldAccess::everyBoundaryAtEveryOffset()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QStringList, characters);
    QFETCH(QStringList, words);
    QFETCH(QStringList, sentences);
    // Checks the table itself: expected() adds up piece lengths, so a piece missing here would
    // shift the offsets after it.
    QCOMPARE(words.join(QString()), text);
    QCOMPARE(sentences.join(QString()), text);

    Program p(fixtures::threeBooks());
    auto *edit = p.w.findChild<QLineEdit *>(field);
    QVERIFY(edit);
    edit->setText(text);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(edit);
    QVERIFY(iface);
    QAccessibleTextInterface *t = iface->textInterface();
    QVERIFY(t);
    QCOMPARE(t->characterCount(), int(text.size()));
    QCOMPARE(t->text(0, t->characterCount()), text);

    // A line edit holds a single line, so line, paragraph and whole text share one list with the
    // full text as its only piece.
    const QStringList whole = text.isEmpty() ? QStringList() : QStringList{text};
    const struct {
        QAccessible::TextBoundaryType type;
        const char *name;
        QStringList pieces;
    } boundaries[] = {
        {QAccessible::CharBoundary, "character", characters},
        {QAccessible::WordBoundary, "word", words},
        {QAccessible::SentenceBoundary, "sentence", sentences},
        {QAccessible::LineBoundary, "line", whole},
        {QAccessible::ParagraphBoundary, "paragraph", whole},
        {QAccessible::NoBoundary, "whole text", whole},
    };
    Watchdog watchdog;
    for (const auto &b : boundaries) {
        // The end of the text counts as an offset too: "Brandner, Hedwig" has 17 offsets, which
        // with three steps and six boundaries makes 306 questions.
        for (int offset = 0; offset <= text.size(); ++offset) {
            for (int step : {-1, 0, 1}) {
                // The text is filled in last, so a percent sign in it could not be taken for a
                // place marker.
                const QString question = QStringLiteral("%1 %2 the %3 at offset %4 of \"%5\"")
                                             .arg(field, step < 0 ? u"before"_qs : step > 0 ? u"after"_qs : u"at"_qs,
                                                  QString::fromLatin1(b.name))
                                             .arg(offset)
                                             .arg(text);
                Answer got;
                watchdog.arm(question);
                if (step < 0)
                    got.text = t->textBeforeOffset(offset, b.type, &got.start, &got.end);
                else if (step > 0)
                    got.text = t->textAfterOffset(offset, b.type, &got.start, &got.end);
                else
                    got.text = t->textAtOffset(offset, b.type, &got.start, &got.end);
                watchdog.disarm();
                const Answer want = expected(b.pieces, offset, step, b.type == QAccessible::CharBoundary);
                if (!(got == want))
                    QFAIL(qPrintable(question + u": got "_qs + QString::fromUtf8(toString(got)).replace(u'\0', u' ')
                                     + u", expected "_qs + QString::fromUtf8(toString(want))));
            }
        }
    }
}

// The questions a reader asks at the end of a field once End is pressed:
// Ctrl+Left asks for the word there, reading the line for the line.
void TestGuiFieldAccess::endOfText_data()
{
    QTest::addColumn<QAccessible::TextBoundaryType>("type");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");

    QTest::newRow("word at the end") << QAccessible::WordBoundary << 0 << u"Hedwig"_qs << 10 << 16;
    QTest::newRow("word before the end") << QAccessible::WordBoundary << -1 << u"Brandner, "_qs << 0 << 10;
    QTest::newRow("word after the end") << QAccessible::WordBoundary << 1 << QString() << 16 << 16;
    QTest::newRow("character at the end") << QAccessible::CharBoundary << 0 << QString() << 16 << 16;
    QTest::newRow("character before the end") << QAccessible::CharBoundary << -1 << u"g"_qs << 15 << 16;
    QTest::newRow("sentence at the end") << QAccessible::SentenceBoundary << 0 << u"Brandner, Hedwig"_qs << 0 << 16;
    QTest::newRow("line at the end") << QAccessible::LineBoundary << 0 << u"Brandner, Hedwig"_qs << 0 << 16;
    QTest::newRow("line before the end") << QAccessible::LineBoundary << -1 << QString() << 0 << 0;
}

void TestGuiFieldAccess::endOfText()
{
    QFETCH(QAccessible::TextBoundaryType, type);
    QFETCH(int, step);
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    Program p(fixtures::threeBooks());
    p.w.ui.cmdVor->click();
    QCOMPARE(p.w.ui.adrAutor->text(), u"Brandner, Hedwig"_qs);
    p.w.ui.adrAutor->end(false);
    QAccessibleTextInterface *t = QAccessible::queryAccessibleInterface(p.w.ui.adrAutor)->textInterface();
    QVERIFY(t);
    QCOMPARE(t->cursorPosition(), 16);

    Answer got;
    Watchdog watchdog;
    watchdog.arm(QStringLiteral("the question at the caret, offset -2"));
    if (step < 0)
        got.text = t->textBeforeOffset(-2, type, &got.start, &got.end);
    else if (step > 0)
        got.text = t->textAfterOffset(-2, type, &got.start, &got.end);
    else
        got.text = t->textAtOffset(-2, type, &got.start, &got.end);
    watchdog.disarm();
    QCOMPARE(got, (Answer{text, start, end}));
}

// A reader builds what it says from the attribute runs; each must reach
// over the whole text, or the letters outside are lost.
void TestGuiFieldAccess::oneAttributeRun_data()
{
    QTest::addColumn<QString>("field");
    for (const char *field : fieldNames)
        QTest::newRow(field) << QString::fromLatin1(field);
}

void TestGuiFieldAccess::oneAttributeRun()
{
    QFETCH(QString, field);
    Program p(fixtures::threeBooks());
    auto *edit = p.w.findChild<QLineEdit *>(field);
    QVERIFY(edit);
    const QString text = u"Weißgerber, Anton"_qs;
    edit->setText(text);
    QAccessibleTextInterface *t = QAccessible::queryAccessibleInterface(edit)->textInterface();
    QVERIFY(t);
    for (int offset = 0; offset < text.size(); ++offset) {
        int start = -1, end = -1;
        t->attributes(offset, &start, &end);
        // Start, end and offset are compared as one string so that a failure names the offset; for
        // this text of 17 units, offset 5 must give "0-17 at 5".
        QCOMPARE(QStringLiteral("%1-%2 at %3").arg(start).arg(end).arg(offset),
                 QStringLiteral("0-%1 at %2").arg(text.size()).arg(offset));
    }
}

void TestGuiFieldAccess::textPutInIsTyped_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("kept");
    // The field holds "Au\ntor", a lone LF read from the data file.
    QTest::newRow("insertText") << u"insert"_qs << u"Au\ntor X Y"_qs;
    // Replacing 4 to 6 takes out "or" and leaves "Au\nt" in front of the new text.
    QTest::newRow("replaceText") << u"replace"_qs << u"Au\nt X Y"_qs;
    QTest::newRow("setText of the value") << u"value"_qs << u"Au\ntor X Y"_qs;
    // Deleting 3 to 5 takes out "to", just behind the LF, which has to survive the edit.
    QTest::newRow("deleteText") << u"delete"_qs << u"Au\nr"_qs;
}

// Text a screen reader puts into a field follows the rule of typed text:
// its line breaks become blanks and reach the data file as blanks; the lone
// LF the record held stays.
void TestGuiFieldAccess::textPutInIsTyped()
{
    QFETCH(QString, how);
    QFETCH(QString, kept);
    const QByteArray file = "Au\ntor\r\nTitel\r\nA-001\r\n1999\r\nS\r\n";
    fixtures::writeBytes(u"buchkart.dat"_qs, file);
    Program p;
    p.w.ui.cmdVor->click();
    QCOMPARE(p.w.ui.adrAutor->text(), u"Au\ntor"_qs);
    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(p.w.ui.adrAutor);
    QAccessibleEditableTextInterface *e = field->editableTextInterface();
    QVERIFY(e);
    if (how == u"insert")
        e->insertText(6, u" X\r\nY"_qs);
    else if (how == u"replace")
        e->replaceText(4, 6, u" X\nY"_qs);
    else if (how == u"value")
        field->setText(QAccessible::Value, u"Au\ntor X\u2028Y"_qs);
    else
        e->deleteText(3, 5);
    QCOMPARE(p.w.ui.adrAutor->text(), kept);
    p.w.ui.cmdSpeichern->click();
    QCOMPARE(fixtures::readBytes(u"buchkart.dat"_qs),
             fixtures::cp1252(kept) + "\r\nTitel\r\nA-001\r\n1999\r\nS\r\n");
}

QTEST_MAIN(TestGuiFieldAccess)
#include "tst_gui_fieldaccess.moc"
