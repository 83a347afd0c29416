#pragma once

// The game's command line: QCommandLineParser reads it once QApplication has taken Qt's own
// options. --help and --version are answered with the game's own texts, which the Windows
// edition shows too.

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
