#pragma once

// The game's one window: a secret word is typed into the password box and confirmed, then
// guessed one character at a time in the guess box while the figure grows with every miss.

#include "focuskeeper.h"
#include "gamecontrols.h"
#include "gamesteps.h"
#include "releasesettler.h"
#include "ui_tfhangman.h"

// The form's controls, also named here: moc reads this header while the form's header may not
// have been generated yet, and what it writes depends on the Qt headers it has read (these bring
// one more include into its output). Named here, they are read in every build alike, and two
// builds of the same source make the same program.
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

class LateKeyForwarder;
class ScreenReaderBridge;

// The handlers hand their events to the game's steps (steps/), which are the same for every
// edition; this class gives the steps its controls.
class TFHangman : public QWidget, private Ui::TFHangman, private hangman::GameControls {
    Q_OBJECT

public:
    explicit TFHangman(QWidget* parent = nullptr);

    // Click on OK, or Enter in the secret-word box: starts a round on the word typed.
    void BTOkClick();
    // Key press in the secret-word box.
    void MaskEdSuchwortKeyDown(int key);
    // Key press in the guess box: empties it, or leaves a blank there for Enter, before the box
    // takes the key's character.
    void EdeingabeKeyDown(int key);
    // Key release in the guess box: the character the box holds is the guess.
    void EdeingabeKeyUp(const QString& boxText);
    // Back to word entry after a round is won or lost.
    void neustart();
    // Play alone with the words of `words`, from now on.
    void playAlone(hangman::WordPicker& words);

protected:
    // Hands the boxes' key events to the handlers before the boxes handle them themselves.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& control(hangman::Control control) const;

    std::u16string text(hangman::Control control) const override;
    void setText(hangman::Control control, std::u16string_view text) override;
    void setVisible(hangman::Control control, bool visible) override;
    void focus(hangman::Control control) override;
    void clickOk() override;
    void showMessage(std::u16string_view text) override;
    hangman::Canvas& figure() override;
    hangman::Box figureArea() const override;
    bool renewFigure() override;
    void stateChanged() override;

    hangman::GameSteps steps_;
    ReleaseSettler releases_;
    ScreenReaderBridge* screenReader_ = nullptr;
    LateKeyForwarder* lateKeys_ = nullptr;
};
