#include "listfile.h"

#include <cerrno>
#include <sys/stat.h>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace hangman {
namespace {

std::optional<WordListProblem> refusedUnlessRegular(std::uint64_t& size, unsigned mode, std::uint64_t statedSize, std::size_t largest)
{
    if (!S_ISREG(mode))
        return WordListProblem::Unreadable;
    size = statedSize;
    if (size > largest)
        return WordListProblem::TooLarge;
    return std::nullopt;
}

WordListProblem problemOfErrno()
{
    return errno == ENOENT || errno == ENOTDIR ? WordListProblem::Missing : WordListProblem::Unreadable;
}

} // namespace

// The C library's own calls: C++'s file streams and std::filesystem bring a megabyte of locale
// code into a statically linked Windows program, ten times the rest of the game. What the file
// is, is asked of the file opened, not of its name: a name looked at first and opened then may
// name another file by then (a FIFO, which would block the reading).
ListFile openListFile(const FileName& file, std::size_t largest)
{
    ListFile list;
#ifdef _WIN32
    // Windows opens no folder as a file, and tells a missing one from it only by its name
    // (its stat finds no folder named with a separator at its end, "C:\\Listen\\").
    FileName stated = file;
    while (stated.size() > 3 && (stated.back() == L'\\' || stated.back() == L'/'))
        stated.pop_back();
    struct _stat64 named {};
    if (_wstat64(stated.c_str(), &named) != 0) {
        list.problem = problemOfErrno();
        return list;
    }
    list.file.reset(_wfopen(file.c_str(), L"rb"));
    struct _stat64 status {};
    if (!list.file || _fstat64(_fileno(list.file.get()), &status) != 0) {
        list.file.reset();
        list.problem = WordListProblem::Unreadable;
        return list;
    }
#else
    // Opened without waiting: a FIFO would wait for a writer first. Reading waits again, once
    // the file is known to be a regular one.
    const int descriptor = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        list.problem = problemOfErrno();
        return list;
    }
    struct stat status {};
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
        list.file.reset(fdopen(descriptor, "rb"));
    }
    if (!list.file) {
        close(descriptor);
        list.problem = WordListProblem::Unreadable;
        return list;
    }
#endif
    list.problem = refusedUnlessRegular(list.statedSize, static_cast<unsigned>(status.st_mode),
                                        static_cast<std::uint64_t>(status.st_size), largest);
    if (list.problem)
        list.file.reset();
    return list;
}

} // namespace hangman
