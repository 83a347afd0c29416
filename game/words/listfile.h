#pragma once

// A word list's file opened for reading: what reading it whole and sampling it share, so that a
// file is refused for the same causes either way.

#include "wordlist.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

namespace hangman {

struct ListFile {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, &std::fclose};
    // What stat says; files in /proc and /sys say 0 and hold text all the same.
    std::uint64_t statedSize = 0;
    // Missing, Unreadable, or TooLarge by the stated size; the file is then not open.
    std::optional<WordListProblem> problem;
};

// A regular file of at most `largest` bytes, open in binary.
ListFile openListFile(const FileName& file, std::size_t largest);

} // namespace hangman
