#pragma once

// A file of its own in the temporary folder for the word list cases, removed again at the end of
// the scope.

#include <filesystem>
#include <fstream>
#include <string>

struct TemporaryFile {
    std::filesystem::path path;
    explicit TemporaryFile(const std::string& name, const std::string& bytes)
        : path(std::filesystem::temp_directory_path() / ("hangman-test-" + name))
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    ~TemporaryFile() { std::filesystem::remove(path); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
};
