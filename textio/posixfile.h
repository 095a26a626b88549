#pragma once
// Pieces that reading and writing files by name share: a descriptor closed
// when it goes out of scope, a file's state from its stat, the fingerprint
// of its bytes, reading what is left of a descriptor, and a link's target.

#include "textio/readfile.h"

#include <QByteArray>
#include <QString>

#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace textio {

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    ~Fd() { reset(); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    void reset(int f = -1)
    {
        if (fd >= 0)
            ::close(fd);
        fd = f;
    }
    bool ok() const { return fd >= 0; }
    // Hands the descriptor on to one that closes it in its stead.
    int release()
    {
        const int f = fd;
        fd = -1;
        return f;
    }
};

qint64 mtimeNs(const struct stat &st);
void fillState(FileState *state, const struct stat &st);

// A fingerprint of a file's bytes, the same whether the bytes are read in
// pieces (chained through `seed`) or held whole.
quint64 contentHash(const char *data, qsizetype size, quint64 seed = 0);
quint64 contentHash(const QByteArray &bytes);

// Reads what is left of `fd`, up to `limit` bytes; false with errno set on
// a failed read. `more` tells whether anything follows the limit.
bool readAll(int fd, QByteArray *bytes, qint64 sizeHint, qint64 limit = std::numeric_limits<qint64>::max(),
             bool *more = nullptr);

// The target of the link at `path`, whatever its length; false with errno
// set where there is no link to read.
bool readLink(const QByteArray &path, QByteArray *target);

// A path's folder ("." for a name without a slash) and its last part, by
// its bytes; and the path as a box names it: with its folder, as well as
// its bytes can be shown.
QByteArray folderOf(const QByteArray &path);
QByteArray baseOf(const QByteArray &path);
QString shown(const QByteArray &path);

// The temporary files of a write: "<base>.XXXXXX.tmp" beside the file, the
// six characters of the write's own.
QByteArray randomPart();
bool isTemporaryOf(const QByteArray &entry, const QByteArray &base);
// Removes the temporary files of `base` in `folder` that a killed write
// left. Every running write holds a lock on its temporary file (from before
// the file has a name), so a file whose lock can be taken belongs to no one.
void clearAbandoned(const QByteArray &folder, const QByteArray &base);

// The process's umask, read without changing it: a umask(0) to look would
// give files made meanwhile on another thread (a save runs on one of its
// own) no mask at all.
mode_t processUmask();

// Gives the file open as `fd` the group `group`, where this user may; where
// not, its group gets none of the permissions in `mode`, which would open
// the file to another group than the one meant. Returns `mode` so changed.
mode_t giveGroup(int fd, gid_t group, mode_t mode);

} // namespace textio
