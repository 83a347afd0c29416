/*
 * Runs the game as a small state machine: a player's event is first checked against the phase that
 * takes it, then changes the round, and the result is written through GameControls. The phase is
 * worked out from messageOpen_ and round_ each time, so no separate state has to be kept in step.
 * A confirmed word creates the round, each key release feeds it at most one guess, and a message
 * ending the round leaves its follow-up in afterMessage_ for messageClosed, which resets the game.
 */
#include "gamesteps.h"

#include "codepage.h"
#include "gallows.h"
#include "gametexts.h"
#include "round.h"

namespace hangman {
namespace {

std::u16string decimal(std::int32_t value)
{
    return codepage::decode(std::to_string(value));
}

} // namespace

GameSteps::GameSteps(GameControls& controls)
    : controls_(controls)
{
}

// Defined here because the header only declares Round, and unique_ptr needs the complete type to
// delete it.
GameSteps::~GameSteps() = default;

GameSteps::Phase GameSteps::phase() const
{
    // Asked first: after a win or loss the finished round is still held, and would count as word
    // entry while its message is open.
    if (messageOpen_)
        return Phase::Message;
    return round_ && !round_->isOver() ? Phase::Guessing : Phase::WordEntry;
}

void GameSteps::BTOkClick()
{
    if (phase() != Phase::WordEntry)
        return;
    // The boxes take only what the code page holds; anything else would be no word.
    const auto entered = codepage::encode(controls_.text(Control::MaskEdSuchwort));
    std::optional<Round> started = Round::start(entered.value_or(std::string()));
    round_ = started ? std::make_unique<Round>(std::move(*started)) : nullptr;
    if (!round_) {
        showMessage(std::u16string(gametexts::kEmptyWord), AfterMessage::Nothing);
        return;
    }
    controls_.setVisible(Control::MaskEdSuchwort, false);
    controls_.setVisible(Control::BTOk, false);
    controls_.setVisible(Control::LBEingabe, true);
    controls_.setVisible(Control::Edeingabe, true);
    controls_.setVisible(Control::LbWort, true);
    controls_.setText(Control::LbWort, codepage::decode(round_->pattern()));
    controls_.stateChanged();
}

void GameSteps::MaskEdSuchwortKeyDown(std::uint16_t key)
{
    if (phase() == Phase::WordEntry && key == kEnter)
        controls_.clickOk();
}

void GameSteps::EdeingabeKeyDown(std::uint16_t key)
{
    if (phase() == Phase::Guessing)
        controls_.setText(Control::Edeingabe, guessBoxAfterKeyDown(key));
}

std::u16string_view GameSteps::guessBoxAfterKeyDown(std::uint16_t key)
{
    return key == kEnter ? u" " : u"";
}

void GameSteps::EdeingabeKeyUp(std::u16string_view boxText)
{
    if (phase() != Phase::Guessing || boxText.empty())
        return;
    // Only the first UTF-16 unit is the guess, so "AB" guesses A. A character the code page lacks
    // costs nothing and stays in the box until the next key press replaces it.
    const auto guess = codepage::encode(boxText.substr(0, 1));
    if (!guess)
        return;

    const Outcome outcome = round_->guess(guess->front());
    // A hit (also a repeated one, which leaves the pattern as it was) is told before the win
    // message; a miss once its tries and its stroke are shown, before the loss message.
    if (outcome == Outcome::Hit || outcome == Outcome::Won)
        controls_.setText(Control::LbWort, codepage::decode(round_->pattern()));
    if (isHit(outcome))
        controls_.stateChanged();
    if (outcome == Outcome::Miss || outcome == Outcome::Lost) {
        // Read after the guess, so the label and the stroke both use the count this miss has left.
        controls_.setText(Control::Lbversuche, gametexts::kTries + decimal(round_->versuche()));
        drawStroke(controls_.figure(), round_->versuche());
        controls_.stateChanged();
    }
    // At a round's end the reset, and the guess box emptied, follow once the message is closed.
    if (outcome == Outcome::Won)
        return showMessage(std::u16string(gametexts::kWon), AfterMessage::NextRound);
    // The word goes into the text now, because the reset after the message drops the round that
    // holds it.
    if (outcome == Outcome::Lost)
        return showMessage(gametexts::kLost + codepage::decode(round_->suchwort()), AfterMessage::NextRound);
    controls_.setText(Control::Edeingabe, u"");
}

void GameSteps::neustart()
{
    if (messageOpen_)
        return;
    controls_.setVisible(Control::BTOk, true);
    controls_.setVisible(Control::MaskEdSuchwort, true);
    controls_.setVisible(Control::LBEingabe, false);
    controls_.setVisible(Control::Edeingabe, false);
    controls_.setVisible(Control::LbWort, true);

    // With no round, phase() answers WordEntry even after a reset in mid-round, and BTOkClick
    // needs that when startRoundAlone calls it below.
    round_.reset();
    controls_.setText(Control::LbWort, u"");
    controls_.setText(Control::MaskEdSuchwort, u"");
    clearFigure(controls_.figure(), controls_.figureArea());
    controls_.setText(Control::Lbversuche, gametexts::kTriesAfterReset);
    controls_.stateChanged();
    if (words_)
        startRoundAlone();
}

void GameSteps::showMessage(std::u16string text, AfterMessage after)
{
    // Set before the window is asked to open the box, so that an event arriving during that call
    // already meets Phase::Message.
    messageOpen_ = true;
    afterMessage_ = after;
    controls_.showMessage(text);
}

void GameSteps::messageClosed()
{
    if (!messageOpen_)
        return;
    // Cleared before anything else: neustart returns at once while it is set.
    messageOpen_ = false;
    if (afterMessage_ == AfterMessage::NextRound) {
        neustart();
        controls_.setText(Control::Edeingabe, u"");
    }
    // Each closing shows one kept message, so two of them take two more closings. The check for a
    // word list below is reached only with the queue empty.
    if (!toldLater_.empty()) {
        std::u16string next = std::move(toldLater_.front());
        toldLater_.pop_front();
        return showMessage(std::move(next), AfterMessage::Nothing);
    }
    // A list for playing alone that came while the message was open.
    if (words_ && phase() == Phase::WordEntry)
        startRoundAlone();
}

void GameSteps::tell(std::u16string text)
{
    if (messageOpen_)
        toldLater_.push_back(std::move(text));
    else
        showMessage(std::move(text), AfterMessage::Nothing);
}

void GameSteps::playAlone(WordPicker& words)
{
    // Only the address is kept, so the picker must outlive these steps: each later reset draws
    // from it.
    words_ = &words;
    if (phase() == Phase::WordEntry)
        startRoundAlone();
}

// The word passes through the secret-word box because BTOkClick reads it from there. The focus
// comes last, since the guess box is shown only once the round has started.
void GameSteps::startRoundAlone()
{
    controls_.setText(Control::MaskEdSuchwort, codepage::decode(words_->next()));
    BTOkClick();
    controls_.focus(Control::Edeingabe);
}

void GameSteps::figureOutdated()
{
    // Only a round's strokes are on the surface: with no round there are none.
    if (controls_.renewFigure())
        drawStrokesSoFar(controls_.figure(), round_ ? round_->versuche() : kTriesPerRound);
}

} // namespace hangman
