#include "commandline.h"
#include "playalone.h"
#include "tfhangman.h"

#include <QApplication>
#include <QStringList>
#include <QMessageBox>

#include <cstdio>
#include <optional>

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments << QString::fromLocal8Bit(argv[index]);
    if (const CommandLine answered = CommandLine::read(arguments, true); answered.exitStatus)
        return *answered.exitStatus;

    QApplication application(argc, argv);
    const CommandLine commandLine = CommandLine::read(QApplication::arguments());
    if (commandLine.exitStatus)
        return *commandLine.exitStatus;

    // Without --allein the list is never touched.
    std::optional<hangman::LoadedWords> alone;
    if (commandLine.alone) {
        alone = hangman::loadWords(commandLine.wordList.toStdU16String(), commandLine.wordList.toStdU16String());
        if (!alone->words) {
            const QString problem = QString::fromStdU16String(alone->problem);
            std::fputs((problem + "\n").toUtf8().constData(), stderr);
            QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Hangman"), problem, QMessageBox::Ok);
            box.setTextFormat(Qt::PlainText);
            box.exec();
            return 1;
        }
    }
    TFHangman FHangman;
    if (alone)
        FHangman.playAlone(*alone->words);
    FHangman.show();
    return QApplication::exec();
}
