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

void GameSteps::BTOkClick()
{
    // The boxes take only what the code page holds; anything else would be no word.
    const auto entered = codepage::encode(controls_.text(Control::MaskEdSuchwort));
    auto round = startRound(entered.value_or(std::string()), {});
    if (!round) {
        controls_.showMessage(gametexts::kEmptyWord);
        return;
    }
    controls_.setVisible(Control::MaskEdSuchwort, false);
    controls_.setVisible(Control::BTOk, false);
    controls_.setVisible(Control::LBEingabe, true);
    controls_.setVisible(Control::Edeingabe, true);
    controls_.setVisible(Control::LbWort, true);

    suchwort = std::move(round->suchwort);
    treffer = round->treffer;
    versuche = round->versuche;
    controls_.setText(Control::LbWort, codepage::decode(round->pattern));
    roundRunning_ = true;
    controls_.stateChanged();
}

void GameSteps::MaskEdSuchwortKeyDown(std::uint16_t key)
{
    if (key == kEnter)
        controls_.clickOk();
}

void GameSteps::EdeingabeKeyDown(std::uint16_t key)
{
    controls_.setText(Control::Edeingabe, key == kEnter ? u" " : u"");
}

void GameSteps::EdeingabeKeyUp(std::u16string_view boxText)
{
    if (boxText.empty())
        return;
    const auto guess = codepage::encode(boxText.substr(0, 1));
    if (!guess)
        return;

    // The label holds nothing but what the game wrote there, all of it in the code page.
    auto evaluated = evaluateGuess(guess->front(), suchwort, codepage::encode(controls_.text(Control::LbWort)).value(), treffer);
    treffer = evaluated.treffer;
    controls_.setText(Control::LbWort, codepage::decode(evaluated.pattern));
    // A hit (also a repeated one, which leaves the label as it was) is told before the win
    // message; a miss once its tries are shown, before the loss message.
    if (evaluated.hit)
        controls_.stateChanged();

    if (isWon(treffer, suchwort)) {
        controls_.showMessage(gametexts::kWon);
        neustart();
    }
    if (!evaluated.hit) {
        versuche = missStep(versuche);
        controls_.setText(Control::Lbversuche, gametexts::kTries + decimal(versuche));
        drawStroke(controls_.figure(), versuche);
        controls_.stateChanged();
        if (isLost(versuche)) {
            controls_.showMessage(gametexts::kLost + codepage::decode(suchwort));
            neustart();
        }
    }
    controls_.setText(Control::Edeingabe, u"");
}

void GameSteps::neustart()
{
    controls_.setVisible(Control::BTOk, true);
    controls_.setVisible(Control::MaskEdSuchwort, true);
    controls_.setVisible(Control::LBEingabe, false);
    controls_.setVisible(Control::Edeingabe, false);
    controls_.setVisible(Control::LbWort, true);

    roundRunning_ = false;
    const RoundReset reset = resetRound();
    controls_.setText(Control::LbWort, codepage::decode(reset.pattern));
    controls_.setText(Control::MaskEdSuchwort, u"");
    versuche = reset.versuche;
    const Size surface = controls_.figureSize();
    clearFigure(controls_.figure(), surface.width, surface.height);
    controls_.setText(Control::Lbversuche, gametexts::kTriesAfterReset);
    controls_.stateChanged();
    if (words_)
        startRoundAlone();
}

void GameSteps::playAlone(WordPicker& words)
{
    words_ = &words;
    if (!roundRunning_)
        startRoundAlone();
}

void GameSteps::startRoundAlone()
{
    controls_.setText(Control::MaskEdSuchwort, codepage::decode(words_->next()));
    BTOkClick();
    controls_.focus(Control::Edeingabe);
}

void GameSteps::coloursChanged()
{
    // Only a round's strokes are on the surface: after a reset (11 tries left) there are none.
    if (controls_.renewFigure())
        drawStrokesSoFar(controls_.figure(), versuche);
}

} // namespace hangman
