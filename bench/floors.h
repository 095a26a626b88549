#pragma once
// The floors the commands are measured against: what no command that reads
// or writes the same file can do with less, so a command's time over its
// floor is the work that is its own.

#include "textio/codepage.h"
#include "textio/textfile.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <benchmark/benchmark.h>
#include <vector>

namespace floors {

// Reading a file whole and decoding it, no lines cut.
inline void readDecode(benchmark::State &state, const QString &name)
{
    QByteArray bytes;
    textio::readFile(name, &bytes);
    const QString text = textio::decode(bytes);
    benchmark::DoNotOptimize(text.constData());
    if (bytes.isEmpty())
        state.SkipWithError("nothing to read");
}

// Writing bytes already encoded to a file, without a temporary file or a
// sync to disk.
inline void rawWrite(benchmark::State &state, const QString &name, const QByteArray &bytes)
{
    QFile out(name);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        state.SkipWithError("raw write failed");
    out.close();
}

// The sort's exchange procedure on integer ranks of the keys: rows a and b
// change places whenever the rank of a is greater. It gives the same order
// as the procedure on the keys themselves.
inline void exchangeOnRanks(std::vector<int> &rank)
{
    const int n = int(rank.size()) - 1; // rank[0] is unused, rows 1 to n
    for (int a = 1; a < n; ++a)
        for (int b = a + 1; b <= n; ++b)
            if (rank[a] > rank[b])
                std::swap(rank[a], rank[b]);
    benchmark::DoNotOptimize(rank.data());
}

} // namespace floors
