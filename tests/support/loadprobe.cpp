// Loads a data file the way the start-up does and prints what it loaded and
// the most memory the process ever held, for the memory test:
//   loadprobe FILE  ->  "anzahl recordsLeftOut tooLarge maxrss-kB"
// A process of its own, so that the peak belongs to this one load.

#include "catalogue/datafile.h"

#include <cstdio>
#include <memory>
#include <sys/resource.h>

using catalogue::LoadReport;
using catalogue::Catalogue;
using catalogue::loadCatalogueFile;

int main(int argc, char *argv[])
{
    if (argc != 2)
        return 2;
    auto m = std::make_unique<Catalogue>();
    const LoadReport report = loadCatalogueFile(*m, QString::fromLocal8Bit(argv[1]));
    if (report.status != textio::ReadStatus::Ok)
        return 1;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%d %d %d %ld\n", int(m->anzahl()), int(report.recordsLeftOut), int(report.tooLarge),
                long(usage.ru_maxrss));
    return 0;
}
