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
#include <fcntl.h>
#include <unistd.h>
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

// What every command that saves must do at the least: the bytes, already
// encoded, written to a new file beside the old one, synced to disk and
// renamed over it, so that a crash never leaves half a file.
inline void syncedReplace(benchmark::State &state, const QString &name, const QByteArray &bytes)
{
    const QByteArray path = QFile::encodeName(name);
    const QByteArray temp = path + ".tmp";
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    bool ok = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size())
        && ::fdatasync(fd) == 0;
    ok = fd >= 0 && ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.constData(), path.constData()) == 0;
    if (!ok)
        state.SkipWithError("synced replace failed");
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
