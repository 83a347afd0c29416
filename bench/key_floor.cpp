// The least a guess can cost on the screen: one box, one label and one picture, where the game
// has them, and on the box's key release the label shows the next tries text and the picture
// one more line, as a miss does in the game. The key-to-screen figures of the game are measured
// against it.

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>

namespace {

class Picture final : public QWidget {
public:
    using QWidget::QWidget;

    void addLine()
    {
        ++lines_;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        for (int line = 0; line < lines_; ++line)
            painter.drawLine(30, 20 + 10 * line, 160, 20 + 10 * line);
    }

private:
    int lines_ = 0;
};

class ReleaseWatcher final : public QObject {
public:
    ReleaseWatcher(QLabel& tries, Picture& picture)
        : tries_(tries)
        , picture_(picture)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            --left_;
            tries_.setText(QStringLiteral("Versuche: %1").arg(left_));
            picture_.addLine();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel& tries_;
    Picture& picture_;
    int left_ = 11;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Hangman"));
    window.resize(555, 269);
    QLabel tries(QStringLiteral("Versuche: 11"), &window);
    tries.move(32, 136);
    QLineEdit box(&window);
    box.setGeometry(80, 200, 25, 21);
    Picture picture(&window);
    picture.setGeometry(280, 8, 265, 249);
    ReleaseWatcher watcher(tries, picture);
    box.installEventFilter(&watcher);
    window.show();
    box.setFocus();
    return QApplication::exec();
}
