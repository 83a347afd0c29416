#include "commandline.h"
#include "playalone.h"
#include "tfhangman.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <future>
#include <optional>

namespace {

// Alone, the first word is found while Qt starts, on a thread of its own (the list is plain data,
// nothing of Qt's): the window then waits only for what is left of that.
std::future<hangman::LoadedWords> readWords(const QString& file, std::launch how)
{
    return std::async(how, [file] { return hangman::loadWords(QFile::encodeName(file).toStdString(), file.toStdU16String()); });
}

// A list that gives no words, on standard error and in a message box of its own.
void tell(const std::u16string& text)
{
    const QString problem = QString::fromStdU16String(text);
    std::fputs((problem + "\n").toUtf8().constData(), stderr);
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Hangman"), problem, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// Calls `then` once, when the widget's first painting has gone out to the screen: what runs then
// no longer holds up the window.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget& widget, std::function<void()> then)
        : QObject(&widget)
        , then_(std::move(then))
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Queued behind the flush of the painting to the screen.
            QTimer::singleShot(0, this, then_);
        }
        return false;
    }

private:
    std::function<void()> then_;
};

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

    // The window is made meanwhile, and shown only once the first word is there.
    hangman::LoadedWords alone;
    TFHangman FHangman;
    if (words.valid()) {
        alone = words.get();
        if (!alone.words) {
            tell(alone.problem);
            return hangman::kBadWordList;
        }
        FHangman.playAlone(*alone.words);
    }
    FHangman.show();

    // A sampled list is read whole once the window is drawn. Its verdict reaches this thread as a
    // queued call; a list that turns out bad is told as at the start, and the game ends. The
    // ending is made before the check, whose reading thread refers to it, and outlives it.
    const hangman::GameEnding ending{[&] { FHangman.hide(); }, tell, [](int status) { QApplication::exit(status); }};
    std::optional<hangman::WholeListCheck> whole;
    if (alone.words && alone.words->isSampling())
        new AfterFirstPaint(FHangman, [&] {
            whole.emplace(QFile::encodeName(commandLine.wordList).toStdString(), commandLine.wordList.toStdU16String(), [&] {
                QMetaObject::invokeMethod(&FHangman, [&] { hangman::takeWholeList(*whole, *alone.words, ending); }, Qt::QueuedConnection);
            });
        });
    return QApplication::exec();
}
