/*
 * Turns the arguments into either a printed answer with an exit status or the settings for play.
 * Look at exitStatus first: alone and wordList are filled in only for play.
 */
#include "commandline.h"

#include "options.h"
#include "playalone.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

void print(std::FILE* stream, const std::u16string& text)
{
    std::fputs(QString::fromStdU16String(text).toUtf8().constData(), stream);
}

} // namespace

CommandLine CommandLine::read(const QStringList& arguments, bool beforeQt)
{
    std::vector<std::u16string> words;
    // Index 0 is the program's own name, so the options start at 1.
    for (qsizetype index = 1; index < arguments.size(); ++index)
        words.push_back(arguments[index].toStdU16String());
    const hangman::Options options = hangman::readOptions(words);

    CommandLine line;
    switch (options.answer) {
    case hangman::Options::Answer::Wrong:
        // Before Qt has taken its options, a wrong line prints nothing and leaves exitStatus empty
        // and wordList blank, so that result is no go-ahead to play.
        if (!beforeQt) {
            print(stderr, options.problem + u"\n");
            line.exitStatus = hangman::kWrongCommandLine;
        }
        return line;
    case hangman::Options::Answer::Help:
        print(stdout, hangman::helpText(QString(kDefaultWordList).toStdU16String()));
        line.exitStatus = 0;
        return line;
    case hangman::Options::Answer::Version:
        print(stdout, hangman::versionText() + u"\n");
        line.exitStatus = 0;
        return line;
    case hangman::Options::Answer::Play:
        break;
    }
    line.alone = options.alone;
    line.wordList = options.wordList.empty() ? QString(kDefaultWordList) : QString::fromStdU16String(options.wordList);
    return line;
}
