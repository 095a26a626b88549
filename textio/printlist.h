#pragma once
// Print lists: every line the program writes to a text file or the printer
// is one list of items written left to right from the target's current
// column. The printer draws them through painting/surfacetarget.h; the
// viewer window shows the text files, not the lists.
//
//   PrintList() << Tab(5) << "nach " << nr            -> "    nach A-002" CR LF
//   PrintList() << Tab(2) << autor << keepOpen         -> the line stays open

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <functional>

namespace textio {

struct Tab { int n; };          // moves to column n (1 or more)
struct Number { int value; };   // " 12 ", "-3 "
struct DateItem {};              // today in the short date format
struct KeepOpen {};              // the trailing semicolon: no line end

struct PrintItem {
    enum class Kind { Text, Number, Date, Tab };
    Kind kind = Kind::Text;
    QString text;
    int value = 0;
    bool operator==(const PrintItem &o) const
    {
        return kind == o.kind && text == o.text && value == o.value;
    }
};

class PrintList {
public:
    PrintList &operator<<(const QString &text);
    PrintList &operator<<(const char16_t *text) { return *this << QString::fromUtf16(text); }
    PrintList &operator<<(Tab tab);
    PrintList &operator<<(Number number);
    PrintList &operator<<(DateItem);
    PrintList &operator<<(KeepOpen);

    QList<PrintItem> items;
    bool lineStaysOpen = false;
};

// The text a number item writes: a blank or minus sign, the digits, a blank.
QString numberText(int value);

// The short date of `locale` with the year always in four digits
// (German settings: 03.05.2012).
QString shortDate(const QDate &date, const QLocale &locale);

// The locale the date item follows: the system's, except that a machine left
// at the bare C locale (no language set at all) gets German dates like every
// other text of the program rather than "22 Dec 2026".
QLocale dateLocale(const QLocale &system = QLocale::system());

// A quoted write list: "A","B","C" and CR LF. A quote inside a text is
// written twice (""), so that a spreadsheet reads it as one quote and does
// not end the field there.
QString quotedLine(const QList<QString> &texts);

// Something a print list can be written to. The walking of items, the tab
// rule and the open line are the same for every target; a target only says
// where its current column is and how it writes, moves and ends a line.
class PrintTarget {
public:
    virtual ~PrintTarget() = default;
    void print(const PrintList &list);

    // Where the date item takes today's date from; tests fix it.
    std::function<QString()> today = [] { return shortDate(QDate::currentDate(), dateLocale()); };

protected:
    virtual double column() const = 0;          // 1 at the start of a line
    // Whether the line certainly reaches past column n already; a target
    // that has not measured all it wrote can often tell without measuring.
    virtual bool surelyPast(double n) const { (void)n; return false; }
    virtual void writeText(const QString &text) = 0;
    virtual void moveToColumn(int n) = 0;       // only ever forward on this line
    virtual void endLine() = 0;
};

// A text file's content: the column is the number of characters since the
// last line end, plus 1. A CR LF inside a text item is a line end like any
// other, and a character outside the Basic Multilingual Plane counts once,
// as it becomes one byte in the file.
class FileTarget : public PrintTarget {
public:
    const QString &text() const { return m_text; }
    QByteArray bytes(bool *lossy = nullptr) const;

    // Writes a quoted write list (see quotedLine); the line is ended.
    void writeQuoted(const QList<QString> &texts);

protected:
    double column() const override;
    void writeText(const QString &text) override;
    void moveToColumn(int n) override;
    void endLine() override;

private:
    QString m_text;
    qsizetype m_lineStart = 0;
};

} // namespace textio
