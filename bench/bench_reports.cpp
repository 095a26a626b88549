// The book-number reports and the viewer at a full catalogue of 2000
// records, on each of the benchmarks' catalogues.

#include "bench/application.h"
#include "bench/catalogue_data.h"
#include "bench/floors.h"
#include "bench/registry.h"
#include "catalogue/catalogue.h"
#include "app/appsetup.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmbiblio.h"
#include "mainwindow/parts.h"
#include "painting/faces.h"
#include "reports/booknumbers.h"
#include "viewer/textviewer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

using benchdata::Set;
using catalogue::Catalogue;
using viewer::TextViewer;
using mainwindow::FrmBiblio;
using mainwindow::cmdNrClick;
using mainwindow::cmdNrfehlClick;

namespace {

bool haveApplication()
{
    return benchapp::ensureApplication();
}

// The reports of the plain catalogue are made on its numbering with gaps,
// so that the gap list has lines of both kinds; the others have gaps.
std::unique_ptr<Catalogue> reportCatalogue(Set set)
{
    return set == Set::Plain ? benchdata::catalogueWithGaps() : std::make_unique<Catalogue>(benchreg::catalogueOf(set));
}

void reportText(benchmark::State &state, Set set, void (*print)(const Catalogue &, textio::PrintTarget &))
{
    const auto m = reportCatalogue(set);
    for (auto _ : state) {
        textio::FileTarget file;
        print(*m, file);
        benchmark::DoNotOptimize(file.bytes());
    }
}

// The whole click: the report written to its file and the viewer shown.
void reportCommand(benchmark::State &state, Set set, void (*command)(mainwindow::Parts &))
{
    if (!haveApplication()) {
        state.SkipWithError("no QApplication");
        return;
    }
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    {
        const auto m = reportCatalogue(set);
        FrmBiblio w(*m);
        for (auto _ : state)
            command(w.forTests());
    }
    QDir::setCurrent(before);
}

// Floor of a report: its text made into bytes, written to a new file,
// synced and renamed over the old one, and the folder synced.
void reportFloor(benchmark::State &state, Set set, void (*print)(const Catalogue &, textio::PrintTarget &))
{
    QTemporaryDir dir;
    textio::FileTarget file;
    print(*reportCatalogue(set), file);
    const QString name = dir.filePath(QStringLiteral("report.txt"));
    for (auto _ : state)
        floors::syncedReplace(state, name, floors::encodeFloor(file.text()));
}

// The file "Text ansehen" shows: the longest report of the catalogue, the
// list of every book number.
void writeViewedReport(Set set, const QString &name)
{
    textio::FileTarget file;
    reports::printNumberList(*reportCatalogue(set), file);
    QFile out(name);
    if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes()) != file.bytes().size())
        qFatal("cannot write the viewer's file");
}

// "Text ansehen" on the report: read, decode, split, set into the text
// area; then the window painted once.
void textAnsehen(benchmark::State &state, Set set)
{
    if (!haveApplication()) {
        state.SkipWithError("no QApplication");
        return;
    }
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    {
        writeViewedReport(set, QStringLiteral("liesmich.txt"));
        TextViewer viewer(nullptr);
        viewer.setFile(QStringLiteral("liesmich.txt"));
        viewer.show();
        for (auto _ : state) {
            viewer.cmdAnsehenClick();
            benchmark::DoNotOptimize(viewer.grab());
        }
    }
    QDir::setCurrent(before);
}

// The least a window can do to show lines of text: paint those that fit,
// one below the other, in the viewer's face.
class LinesWindow : public QWidget {
public:
    QList<QStringView> lines;
    QFont face;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(face);
        const QFontMetricsF fm(face, this);
        double y = painting::exactPixels(100);
        for (QStringView line : lines) {
            if (y > height())
                break;
            p.drawText(QPointF(0, y + fm.ascent()), line.toString());
            y += fm.height();
        }
    }
};

// Floor of "Text ansehen": the same file read whole, decoded and cut into
// lines, and a window of the viewer's size painted with them once.
void textAnsehenFloor(benchmark::State &state, Set set)
{
    if (!haveApplication()) {
        state.SkipWithError("no QApplication");
        return;
    }
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("liesmich.txt"));
    writeViewedReport(set, name);
    LinesWindow window;
    window.face = painting::textFont();
    window.resize(painting::pixels(9330), painting::pixels(9060));
    window.show();
    for (auto _ : state) {
        const QString text = floors::readDecode(state, name);
        window.lines = floors::lineViews(text);
        benchmark::DoNotOptimize(window.grab());
    }
}
const bool registered = [] {
    for (const auto &[set, name] : benchdata::sets()) {
        const Set s = set;
        benchreg::add("BM_NumberListText", name, "", [s](benchmark::State &st) { reportText(st, s, reports::printNumberList); });
        benchreg::add("BM_GapListText", name, "", [s](benchmark::State &st) { reportText(st, s, reports::printGapList); });
        benchreg::add("BM_VergebeneBuchNrClick", name, "", [s](benchmark::State &st) { reportCommand(st, s, cmdNrClick); });
        benchreg::add("BM_VergebeneBuchNrClick", name, "_Floor_EncodeSyncedReplace",
                      [s](benchmark::State &st) { reportFloor(st, s, reports::printNumberList); });
        benchreg::add("BM_FehlendeBuchNrClick", name, "", [s](benchmark::State &st) { reportCommand(st, s, cmdNrfehlClick); });
        benchreg::add("BM_FehlendeBuchNrClick", name, "_Floor_EncodeSyncedReplace",
                      [s](benchmark::State &st) { reportFloor(st, s, reports::printGapList); });
        benchreg::add("BM_TextAnsehen", name, "", [s](benchmark::State &st) { textAnsehen(st, s); });
        benchreg::add("BM_TextAnsehen", name, "_Floor_ReadDecodeLinesPaint",
                      [s](benchmark::State &st) { textAnsehenFloor(st, s); });
    }
    return true;
}();

} // namespace

// "Text ansehen" on a text at the viewer's bounds, until the window answers
// again: the click that reads the file, keeps its first 20 000 lines or the
// first 5000 characters of a line and hands them to the text area, the
// box that says so (closed at once), and the window painted once. The text
// area lays out the rest later, bit by bit.
static void textAnsehenAtBounds(benchmark::State &state, const QByteArray &bytes)
{
    if (!haveApplication()) {
        state.SkipWithError("no QApplication");
        return;
    }
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    {
        QFile file(QStringLiteral("liesmich.txt"));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.close();
        TextViewer viewer(nullptr);
        viewer.setFile(QStringLiteral("liesmich.txt"));
        viewer.show();
        // The box runs the only event loop here; it is closed as it comes.
        QTimer closer;
        closer.setInterval(0);
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        });
        closer.start();
        for (auto _ : state) {
            viewer.cmdAnsehenClick();
            benchmark::DoNotOptimize(viewer.grab());
        }
    }
    QDir::setCurrent(before);
}

// Floor: the same bytes read whole and decoded.
static void readDecodeFloor(benchmark::State &state, const QByteArray &bytes)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("liesmich.txt"));
    QFile file(name);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
    for (auto _ : state)
        benchmark::DoNotOptimize(floors::readDecode(state, name).constData());
}

static const QByteArray &shortLines16MiB()
{
    static const QByteArray bytes = QByteArray("ab\r\n").repeated(4 * 1024 * 1024);
    return bytes;
}

static const QByteArray &oneLine16MiB()
{
    static const QByteArray bytes(16 * 1024 * 1024, 'x');
    return bytes;
}

static void BM_TextAnsehen16MiBShortLines(benchmark::State &state)
{
    textAnsehenAtBounds(state, shortLines16MiB());
}
BENCHMARK(BM_TextAnsehen16MiBShortLines)->Unit(benchmark::kMillisecond);

static void BM_TextAnsehen16MiBShortLines_Floor_ReadDecode(benchmark::State &state)
{
    readDecodeFloor(state, shortLines16MiB());
}
BENCHMARK(BM_TextAnsehen16MiBShortLines_Floor_ReadDecode)->Unit(benchmark::kMillisecond);

static void BM_TextAnsehen16MiBOneLine(benchmark::State &state)
{
    textAnsehenAtBounds(state, oneLine16MiB());
}
BENCHMARK(BM_TextAnsehen16MiBOneLine)->Unit(benchmark::kMillisecond);

static void BM_TextAnsehen16MiBOneLine_Floor_ReadDecode(benchmark::State &state)
{
    readDecodeFloor(state, oneLine16MiB());
}
BENCHMARK(BM_TextAnsehen16MiBOneLine_Floor_ReadDecode)->Unit(benchmark::kMillisecond);

