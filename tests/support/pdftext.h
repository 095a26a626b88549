#pragma once
// Reading printed pages back from a PDF with poppler's pdftotext and
// pdfinfo, for the printing tests.

#include "painting/faces.h"
#include "painting/pageprinter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

namespace pdftext {

// A printed line written down by columns: each text starts in the column
// given, counted from 1.
inline QString line(std::initializer_list<std::pair<int, QString>> pieces)
{
    QString text;
    for (const auto &[column, piece] : pieces)
        text = text.leftJustified(column - 1) + piece;
    return text;
}

inline bool available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

// Standard output of a short program, or a text saying why there is none.
inline QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished();
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromLocal8Bit(p.readAllStandardError()));
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int pageCount(const QString &pdf)
{
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const auto match = pages.match(run(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// One column of the print face at `points`, in points.
inline double pitch(int points)
{
    QImage metrics(8, 8, QImage::Format_Mono);
    metrics.setDotsPerMeterX(qRound(1200 / 0.0254));
    metrics.setDotsPerMeterY(qRound(1200 / 0.0254));
    QFont face = painting::printFace();
    face.setPointSize(points);
    return QFontMetricsF(face, &metrics).averageCharWidth() * 72 / 1200;
}

// The pages' lines laid out on a grid of one column of the print face at
// `points`, so that a text's position in its line is its printed column.
// Trailing blanks, trailing empty lines and the left margin common to all
// lines are cut.
inline QList<QStringList> pages(const QString &pdf, int points)
{
    const QString text = run(QStringLiteral("pdftotext"),
                             {QStringLiteral("-layout"), QStringLiteral("-fixed"),
                              QString::number(pitch(points), 'f', 4), pdf, QStringLiteral("-")});
    QList<QStringList> result;
    qsizetype margin = -1;
    for (const QString &page : text.split(u'\f')) {
        QStringList lines;
        for (QString line : page.split(u'\n')) {
            while (line.endsWith(u' '))
                line.chop(1);
            lines << line;
            const qsizetype indent = line.size() - QStringView(line).trimmed().size();
            if (!line.isEmpty() && (margin < 0 || indent < margin))
                margin = indent;
        }
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        if (!lines.isEmpty())
            result << lines;
    }
    for (QStringList &page : result)
        for (QString &line : page)
            line.remove(0, qMin(line.size(), qMax<qsizetype>(margin, 0)));
    return result;
}

} // namespace pdftext
