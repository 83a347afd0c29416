#include "commandline.h"
#include "playalone.h"
#include "tfhangman.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QStringList>

#include <cstdio>
#include <future>

namespace {

// Alone, the word list is read while Qt starts, on a thread of its own (the list is plain data,
// nothing of Qt's): the window then waits only for what is left of it.
std::future<hangman::LoadedWords> readWords(const QString& file, std::launch how)
{
    return std::async(how, [file] { return hangman::loadWords(QFile::encodeName(file).toStdString(), file.toStdU16String()); });
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments << QString::fromLocal8Bit(argv[index]);
    const CommandLine early = CommandLine::read(arguments, true);
    if (early.exitStatus)
        return *early.exitStatus;
    // Without --allein the list is never touched.
    std::future<hangman::LoadedWords> words;
    if (early.alone)
        words = readWords(early.wordList, std::launch::async);

    QApplication application(argc, argv);
    const CommandLine commandLine = CommandLine::read(QApplication::arguments());
    if (commandLine.exitStatus)
        return *commandLine.exitStatus;
    if (commandLine.alone && !words.valid()) // Qt's own options kept the first reading from it
        words = readWords(commandLine.wordList, std::launch::deferred);

    // The window is made meanwhile, and shown only once the words are there.
    hangman::LoadedWords alone;
    TFHangman FHangman;
    if (words.valid()) {
        alone = words.get();
        if (!alone.words) {
            const QString problem = QString::fromStdU16String(alone.problem);
            std::fputs((problem + "\n").toUtf8().constData(), stderr);
            QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Hangman"), problem, QMessageBox::Ok);
            box.setTextFormat(Qt::PlainText);
            box.exec();
            return 1;
        }
        FHangman.playAlone(*alone.words);
    }
    FHangman.show();
    return QApplication::exec();
}
