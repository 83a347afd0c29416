// The least a Qt Widgets window with text costs: one top-level window holding one label, the
// size of the game's window, so that the start-up figures of the game have something to be
// measured against.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Hangman"));
    window.resize(571, 308);
    QLabel label(QStringLiteral("Versuche: 11"), &window);
    label.move(32, 136);
    window.show();
    return QApplication::exec();
}
