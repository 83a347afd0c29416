#include "listfile.h"

#include <cerrno>
#include <sys/stat.h>

namespace hangman {

// The C library's own calls: C++'s file streams and std::filesystem bring a megabyte of locale
// code into a statically linked Windows program, ten times the rest of the game.
ListFile openListFile(const FileName& file, std::size_t largest)
{
    ListFile list;
#ifdef _WIN32
    // Windows' stat finds no folder named with a separator at its end ("C:\\Listen\\").
    FileName stated = file;
    while (stated.size() > 3 && (stated.back() == L'\\' || stated.back() == L'/'))
        stated.pop_back();
    struct _stat64 status {};
    const int found = _wstat64(stated.c_str(), &status);
#else
    struct stat status {};
    const int found = stat(file.c_str(), &status);
#endif
    if (found != 0) {
        list.problem = errno == ENOENT || errno == ENOTDIR ? WordListProblem::Missing : WordListProblem::Unreadable;
        return list;
    }
    if (!S_ISREG(status.st_mode)) {
        list.problem = WordListProblem::Unreadable;
        return list;
    }
    list.statedSize = static_cast<std::uint64_t>(status.st_size);
    if (list.statedSize > largest) {
        list.problem = WordListProblem::TooLarge;
        return list;
    }
#ifdef _WIN32
    list.file.reset(_wfopen(file.c_str(), L"rb"));
#else
    list.file.reset(std::fopen(file.c_str(), "rb"));
#endif
    if (!list.file)
        list.problem = WordListProblem::Unreadable;
    return list;
}

} // namespace hangman
