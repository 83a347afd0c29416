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
#include <memory>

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

void roundStart(benchmark::State& state)
{
    const QString word = wordOf(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        game->enterWord(word);
        const int paints = game->patternPaints().paints();
        state.ResumeTiming();

        game->press(Qt::Key_Return);
        game->release(Qt::Key_Return);
        game->waitForPaint(game->patternPaints(), paints);
    }
    if (game->pattern().text().size() != 2 * word.size())
        state.SkipWithError("the round did not start");
}

// One guess: `character` is a hit when `hit`, a miss otherwise.
void guess(benchmark::State& state, const QString& character, bool hit)
{
    const QString word = wordOf(state.range(0));
    const Qt::Key key = Qt::Key(character.toUpper().front().unicode());
    const PaintCounter& changed = hit ? game->patternPaints() : game->triesPaints();
    for (auto _ : state) {
        state.PauseTiming();
        game->startRound(word);
        const int paints = changed.paints();
        state.ResumeTiming();

        game->press(key, character);
        game->release(key, character);
        game->waitForPaint(changed, paints);
    }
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

// The least that showing a pattern can cost, the floor of the budgets for long words: a bare
// QLabel with the game's font, the size of the game's pattern label, in a plain window of the
// game's size, taking the text and painting it once. The text is the one the game itself showed
// for the same word: the fresh pattern after a round start, or the pattern after the hit.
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
    }

    // Empty again and painted so, ready for the next measurement.
    void clear(const QSize& size)
    {
        label_.resize(size);
        if (label_.text().isEmpty())
            return;
        const int before = paints_->paints();
        label_.setText(QString());
        game->waitForPaint(*paints_, before);
    }

    QLabel& label() { return label_; }
    const PaintCounter& paints() const { return *paints_; }

private:
    QWidget window_;
    QLabel label_{&window_};
    PaintCounter* paints_ = new PaintCounter(label_);
};

void bareLabel(benchmark::State& state, bool hit)
{
    game->startRound(wordOf(state.range(0)));
    if (hit) {
        game->key(Qt::Key_E, QStringLiteral("e"));
        game->settle();
    }
    const QString text = game->pattern().text();
    const QSize size = game->pattern().size();
    {
        BareLabel bare;
        for (auto _ : state) {
            state.PauseTiming();
            bare.clear(size);
            const int paints = bare.paints().paints();
            state.ResumeTiming();

            bare.label().setText(text);
            game->waitForPaint(bare.paints(), paints);
        }
        if (bare.label().text() != text)
            state.SkipWithError("the bare label did not take the text");
    }
    game->activate();
}

void bareLabelFreshPattern(benchmark::State& state)
{
    bareLabel(state, false);
}

void bareLabelHitPattern(benchmark::State& state)
{
    bareLabel(state, true);
}

void lengths(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(10)->Arg(1'000)->Arg(100'000);
    benchmark->Unit(benchmark::kMicrosecond)->UseRealTime();
}

} // namespace

BENCHMARK(roundStart)->Apply(lengths);
BENCHMARK(guessHit)->Apply(lengths);
BENCHMARK(guessMiss)->Apply(lengths);
BENCHMARK(bareLabelFreshPattern)->Arg(100'000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(bareLabelHitPattern)->Arg(100'000)->Unit(benchmark::kMicrosecond)->UseRealTime();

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
