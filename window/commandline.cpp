/*
 * Turns the arguments into either an exit status, with the answer already printed, or the settings
 * for a game. A line that does not parse is settled first, then help and version, and only then
 * the play options.
 */
#include "commandline.h"

#include "gametexts.h"
#include "playalone.h"

#include <QCommandLineParser>

#include <cstdio>

namespace {

void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toUtf8().constData(), stream);
}

QString qtText(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

} // namespace

CommandLine CommandLine::read(const QStringList& arguments, bool beforeQt)
{
    QCommandLineParser parser;
    const QCommandLineOption help({"h", "help"}, {});
    const QCommandLineOption version({"v", "version"}, {});
    const QCommandLineOption alone("allein", {});
    const QCommandLineOption wordList("wortliste", {}, "DATEI");
    parser.addOptions({help, version, alone, wordList});

    CommandLine line;
    const bool parsed = parser.parse(arguments);
    // Even --help goes unanswered here when another option on the line is wrong; exitStatus stays
    // empty.
    if (!parsed && beforeQt)
        return line;
    if (!parsed) {
        // Parsing also fails without an unknown name, as when --wortliste comes last with no
        // value. A one-letter name is shown with one dash, a longer one with two.
        const QStringList unknown = parser.unknownOptionNames();
        const QString problem = unknown.isEmpty()
            ? QString::fromUtf16(gametexts::kMissingListName)
            : QString::fromUtf16(gametexts::kUnknownOption) + (unknown.first().size() == 1 ? "-" : "--") + unknown.first();
        print(stderr, problem + QString::fromUtf16(gametexts::kSeeHelp) + "\n");
        line.exitStatus = 2;
        return line;
    }
    // Help wins when both are given.
    if (parser.isSet(help) || parser.isSet(version)) {
        print(stdout, qtText(parser.isSet(help) ? hangman::helpText(QString(kDefaultWordList).toStdU16String())
                                                : hangman::versionText() + u"\n"));
        line.exitStatus = 0;
        return line;
    }
    // A list of one's own is for playing alone, with or without --allein.
    line.alone = parser.isSet(alone) || parser.isSet(wordList);
    // Filled in even when alone is false.
    line.wordList = parser.isSet(wordList) ? parser.value(wordList) : QString(kDefaultWordList);
    return line;
}
