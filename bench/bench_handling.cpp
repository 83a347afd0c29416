// What a round start and one guess cost in the real window, from the key press to the changed
// label on the screen, on the offscreen platform. Keys go in as window-system events through the
// window driver of tests/window; each measurement ends when the changed label has been painted.
//
// The window holds back an unmarked key release for a moment to see whether it belongs to a held
// key (releasesettler.h). That wait is no work, so the benchmark sets the settle timer to zero:
// the release is handed on at the next turn of the event loop, through the same code as after
// the wait.

#include "tfhangman.h"
#include "windowdriver.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>

namespace {

// Counts the paints a widget gets.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget& widget)
        : QObject(&widget)
    {
        widget.installEventFilter(this);
    }

    int paints() const { return paints_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints_;
        return false;
    }

private:
    int paints_ = 0;
};

class Game {
public:
    static constexpr int kPatience = 10'000; // milliseconds; far beyond any budget

    Game()
        : window_(driver_.window())
        , settleTimer_(&driver_.releaseSettleTimer())
    {
        settleTimer_->setInterval(0);
        pattern_ = &driver_.label("LbWort");
        tries_ = &driver_.label("Lbversuche");
        patternPaints_ = new PaintCounter(*pattern_);
        triesPaints_ = new PaintCounter(*tries_);
    }

    // Showing another window takes the activation from the game's.
    void activate()
    {
        window_.activateWindow();
        if (!QTest::qWaitForWindowActive(&window_))
            qFatal("the game window did not become active");
    }

    void press(Qt::Key key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        driver_.press(key, text, modifiers);
    }
    void release(Qt::Key key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        driver_.release(key, text, modifiers);
    }
    void key(Qt::Key key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        press(key, text, modifiers);
        release(key, text, modifiers);
    }

    // Back to word entry with the word pasted into the secret-word box, all painted.
    void enterWord(const QString& word)
    {
        window_.neustart();
        if (QApplication::clipboard()->text() != word)
            QApplication::clipboard()->setText(word);
        driver_.box("MaskEdSuchwort").setFocus();
        key(Qt::Key_V, {}, Qt::ControlModifier);
        settle();
    }

    // A started round with the guess box focused, all painted.
    void startRound(const QString& word)
    {
        enterWord(word);
        key(Qt::Key_Return);
        settle();
        key(Qt::Key_Tab);
        settle();
        if (driver_.focused() != &driver_.box("Edeingabe"))
            qFatal("the guess box did not get the focus");
    }

    // Runs the event loop until no release is held back any more and `label` has been painted.
    void waitForPaint(const PaintCounter& counter, int paintsBefore)
    {
        const QDeadlineTimer deadline(kPatience);
        while (settleTimer_->isActive() || counter.paints() == paintsBefore) {
            QCoreApplication::processEvents();
            if (deadline.hasExpired())
                qFatal("the label was not painted");
        }
    }

    void settle()
    {
        driver_.settle();
        QCoreApplication::processEvents();
    }

    const PaintCounter& patternPaints() const { return *patternPaints_; }
    const PaintCounter& triesPaints() const { return *triesPaints_; }
    const QLabel& pattern() const { return *pattern_; }
    const QLabel& tries() const { return *tries_; }
    const QWidget& window() const { return window_; }

private:
    WindowDriver driver_;
    TFHangman& window_;
    QTimer* settleTimer_ = nullptr;
    QLabel* pattern_ = nullptr;
    QLabel* tries_ = nullptr;
    PaintCounter* patternPaints_ = nullptr;
    PaintCounter* triesPaints_ = nullptr;
};

std::unique_ptr<Game> game;

// From this length on, a measurement has a floor.
constexpr qsizetype kFloorLength = 100'000;

// A word with an umlaut in it, so that the code page is exercised; "e" is in it, "x" is not.
QString wordOf(qsizetype length)
{
    const QString stem = QStringLiteral("galgenmännchen");
    QString word;
    word.reserve(length);
    while (word.size() < length)
        word += stem.left(length - word.size());
    return word;
}

// The CPU time this thread has used, in milliseconds: everything measured runs in it.
double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The least that showing a pattern can cost, the floor of the budgets for long words: a bare
// QLabel with the game's font, the size of the game's pattern label, in a plain window of the
// game's size, taking the text and painting it once.
class BareLabel {
public:
    BareLabel()
    {
        window_.setFont(game->window().font());
        window_.resize(game->window().size());
        label_.setTextFormat(Qt::PlainText);
        label_.move(game->pattern().pos());
        window_.show();
        if (!QTest::qWaitForWindowExposed(&window_))
            qFatal("the bare label's window was not shown");
        game->activate();
    }

    // The label, empty and painted so, takes `text` and is painted: its CPU time in ms.
    double show(const QString& text, const QSize& size)
    {
        label_.resize(size);
        if (!label_.text().isEmpty()) {
            const int cleared = paints_->paints();
            label_.setText(QString());
            game->waitForPaint(*paints_, cleared);
        }
        const int before = paints_->paints();
        const double started = threadCpuMilliseconds();
        label_.setText(text);
        game->waitForPaint(*paints_, before);
        return threadCpuMilliseconds() - started;
    }

private:
    QWidget window_;
    QLabel label_{&window_};
    PaintCounter* paints_ = new PaintCounter(label_);
};

// Runs `measured` once an iteration after `prepare`, until `painted` has been painted. On a long
// word every iteration also shows the text the game ended with in a bare label: the floor,
// measured right after the game's figure, so that a machine that slows down or speeds up for a
// while (a busy neighbour, a changing clock) changes both alike. Their ratio, the game's CPU time
// over the floor's, goes into the counters with the floor's own time.
template <typename Prepare, typename Measured>
void measureAgainstFloor(benchmark::State& state, const PaintCounter& painted, Prepare prepare, Measured measured)
{
    std::optional<BareLabel> bare;
    if (state.range(0) >= kFloorLength)
        bare.emplace();
    double gameTime = 0;
    double floorTime = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        const int paints = painted.paints();
        const double started = threadCpuMilliseconds();
        state.ResumeTiming();

        measured();
        game->waitForPaint(painted, paints);

        state.PauseTiming();
        gameTime += threadCpuMilliseconds() - started;
        if (bare)
            floorTime += bare->show(game->pattern().text(), game->pattern().size());
        state.ResumeTiming();
    }
    if (bare && floorTime > 0) {
        state.counters["floor_ms"] = benchmark::Counter(floorTime, benchmark::Counter::kAvgIterations);
        state.counters["ratio"] = gameTime / floorTime;
    }
}

void roundStart(benchmark::State& state)
{
    const QString word = wordOf(state.range(0));
    measureAgainstFloor(state, game->patternPaints(), [&] { game->enterWord(word); }, [&] {
        game->press(Qt::Key_Return);
        game->release(Qt::Key_Return);
    });
    if (game->pattern().text().size() != 2 * word.size())
        state.SkipWithError("the round did not start");
}

// One guess: `character` is a hit when `hit`, a miss otherwise. The floor is the pattern the
// game shows after it: the one with the hit revealed, or after a miss the fresh one.
void guess(benchmark::State& state, const QString& character, bool hit)
{
    const QString word = wordOf(state.range(0));
    const Qt::Key key = Qt::Key(character.toUpper().front().unicode());
    const PaintCounter& changed = hit ? game->patternPaints() : game->triesPaints();
    measureAgainstFloor(state, changed, [&] { game->startRound(word); }, [&] {
        game->press(key, character);
        game->release(key, character);
    });
    const bool revealed = game->pattern().text().contains(character.toUpper());
    const bool counted = game->tries().text() == QStringLiteral("Versuche: 10");
    if (revealed != hit || counted == hit)
        state.SkipWithError("the guess did not do what it should");
}

void guessHit(benchmark::State& state)
{
    guess(state, QStringLiteral("e"), true);
}

void guessMiss(benchmark::State& state)
{
    guess(state, QStringLiteral("x"), false);
}

void shortWords(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(10)->Arg(1'000);
    benchmark->Unit(benchmark::kMicrosecond)->UseRealTime();
}

// The long word, for a set number of iterations: each one's preparation (a round start on it,
// not timed) and its floor take tens of milliseconds, and a guess that takes well under one
// would otherwise be repeated thousands of times to fill the library's measuring time.
constexpr benchmark::IterationCount kLongWordIterations = 30;

void longWord(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(kFloorLength)->Iterations(kLongWordIterations);
    benchmark->Unit(benchmark::kMicrosecond)->UseRealTime();
}

} // namespace

BENCHMARK(roundStart)->Apply(shortWords);
BENCHMARK(roundStart)->Apply(longWord);
BENCHMARK(guessHit)->Apply(shortWords);
BENCHMARK(guessHit)->Apply(longWord);
BENCHMARK(guessMiss)->Apply(shortWords);
BENCHMARK(guessMiss)->Apply(longWord);

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    QApplication application(argc, argv);
    game = std::make_unique<Game>();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    game.reset();
    return EXIT_SUCCESS;
}
