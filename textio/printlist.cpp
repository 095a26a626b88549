#include "textio/printlist.h"

#include "textio/codepage.h"

namespace textio {

PrintList &PrintList::operator<<(const QString &text)
{
    items.append({PrintItem::Kind::Text, text, 0});
    return *this;
}

PrintList &PrintList::operator<<(Tab tab)
{
    items.append({PrintItem::Kind::Tab, QString(), tab.n < 1 ? 1 : tab.n});
    return *this;
}

PrintList &PrintList::operator<<(Number number)
{
    items.append({PrintItem::Kind::Number, QString(), number.value});
    return *this;
}

PrintList &PrintList::operator<<(DateItem)
{
    items.append({PrintItem::Kind::Date, QString(), 0});
    return *this;
}

PrintList &PrintList::operator<<(KeepOpen)
{
    lineStaysOpen = true;
    return *this;
}

QString numberText(int value)
{
    return (value < 0 ? QStringLiteral("-") : QStringLiteral(" "))
        + QString::number(qAbs(qint64(value))) + u' ';
}

QString shortDate(const QDate &date, const QLocale &locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // A two-digit year ("yy" alone) is widened to four digits.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return locale.toString(date, format);
}

QLocale dateLocale(const QLocale &system)
{
    if (system.language() == QLocale::C)
        return QLocale(QLocale::German, QLocale::Germany);
    return system;
}

QString quotedLine(const QList<QString> &texts)
{
    // Sized once and filled in place: the export writes 2000 of these.
    qsizetype length = 2;
    for (const QString &t : texts)
        length += t.size() + t.count(u'"') + 3;
    QString line;
    line.reserve(length);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            line += u',';
        line += u'"';
        // Doubled, as spreadsheets read a quote inside a quoted field: each
        // run up to and with a quote is appended whole, then the quote again.
        const QStringView text = texts[i];
        qsizetype from = 0;
        for (qsizetype q; (q = text.indexOf(u'"', from)) >= 0; from = q + 1) {
            line += text.sliced(from, q + 1 - from);
            line += u'"';
        }
        line += text.sliced(from);
        line += u'"';
    }
    line += u"\r\n";
    return line;
}

void PrintTarget::print(const PrintList &list)
{
    for (const PrintItem &item : list.items) {
        switch (item.kind) {
        case PrintItem::Kind::Text:
            writeText(item.text);
            break;
        case PrintItem::Kind::Number:
            writeText(numberText(item.value));
            break;
        case PrintItem::Kind::Date:
            writeText(today());
            break;
        case PrintItem::Kind::Tab: {
            // Drawn widths are not whole columns, and a font's average width
            // may differ from its glyphs' by a rounding step: within a
            // hundredth of a column counts as standing on the column.
            const double n = item.value;
            if (surelyPast(n + 0.01)) {
                endLine();
                moveToColumn(item.value);
                break;
            }
            const double c = column();
            if (c < n - 0.01) {
                moveToColumn(item.value);
            } else if (c > n + 0.01) {
                endLine();
                moveToColumn(item.value);
            }
            break;
        }
        }
    }
    if (!list.lineStaysOpen)
        endLine();
}

// --- file ---------------------------------------------------------------

QByteArray FileTarget::bytes(bool *lossy) const
{
    return encode(m_text, lossy);
}

double FileTarget::column() const
{
    // A surrogate pair is one character, and it is written as one byte.
    qsizetype chars = m_text.size() - m_lineStart;
    for (qsizetype i = m_lineStart + 1; i < m_text.size(); ++i) {
        if (m_text[i].isLowSurrogate() && m_text[i - 1].isHighSurrogate())
            --chars;
    }
    return double(chars + 1);
}

void FileTarget::writeText(const QString &text)
{
    m_text += text;
    const qsizetype end = m_text.lastIndexOf(QStringLiteral("\r\n"));
    if (end >= 0 && end + 2 > m_lineStart)
        m_lineStart = end + 2;
}

void FileTarget::moveToColumn(int n)
{
    const qsizetype blanks = n - qsizetype(column());
    if (blanks > 0)
        m_text += QString(blanks, u' ');
}

void FileTarget::writeQuoted(const QList<QString> &texts)
{
    m_text += quotedLine(texts);
    m_lineStart = m_text.size();
}

void FileTarget::endLine()
{
    m_text += QStringLiteral("\r\n");
    m_lineStart = m_text.size();
}

} // namespace textio
