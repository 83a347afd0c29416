#pragma once

// The game's command line, read by the options every edition shares (options.h) once
// QApplication has taken Qt's own. --help, --version and a wrong line are answered here, with
// the texts and statuses of every edition.

#include <QString>
#include <QStringList>

#include <optional>

struct CommandLine {
    // Set when the program has answered (help, version, a wrong option) and ends with it.
    std::optional<int> exitStatus;
    bool alone = false;
    QString wordList;

    // With `beforeQt`, the arguments still hold Qt's own options: a line that does not parse
    // then is left for later, and only --help and --version are answered, so that they need no
    // display.
    static CommandLine read(const QStringList& arguments, bool beforeQt = false);
};

// Where Debian's German word list (wngerman) lives.
inline constexpr char kDefaultWordList[] = "/usr/share/dict/ngerman";
