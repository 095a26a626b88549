// Writes the benchmarks' full catalogue of 2000 made-up books to standard
// output as the data file holds it, for the start-up measurement:
//   full_catalogue > buchkart.dat

#include "bench/catalogue_data.h"
#include "catalogue/datafile.h"

#include <cstdio>

using catalogue::catalogueBytes;

int main()
{
    const QByteArray bytes = catalogueBytes(*benchdata::fullCatalogue());
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size()) ? 0 : 1;
}
