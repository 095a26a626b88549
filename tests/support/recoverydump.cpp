// Prints what a recovery copy holds, for the kill test: the count, the
// current row and the edit fields' text, one a line. Exits 1 when the file
// is no whole copy, 2 when it cannot be read.
//   recoverydump FILE

#include "catalogue/recovery.h"

#include <cstdio>

using catalogue::RecoveryFile;
using catalogue::fieldCount;
using catalogue::readRecoveryFile;

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: recoverydump FILE\n", stderr);
        return 2;
    }
    const RecoveryFile copy = readRecoveryFile(QString::fromLocal8Bit(argv[1]));
    if (copy.status != textio::ReadStatus::Ok)
        return 2;
    if (copy.malformed)
        return 1;
    std::printf("anzahl %d\nlfd %d\n", int(copy.state.anzahl), int(copy.state.lfd));
    for (int f = 1; f <= fieldCount; ++f)
        std::printf("%s\n", copy.state.fields[f].toUtf8().constData());
    return 0;
}
