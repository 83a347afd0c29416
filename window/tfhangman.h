#pragma once

// The game's one window: a secret word is typed into the password box and confirmed, then
// guessed one character at a time in the guess box while the figure grows with every miss.

#include "focuskeeper.h"
#include "releasesettler.h"
#include "ui_tfhangman.h"

#include <QWidget>

#include <cstdint>
#include <string>

class LateKeyForwarder;
class ScreenReaderBridge;

class TFHangman : public QWidget, private Ui::TFHangman {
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

protected:
    // Hands the boxes' key events to the handlers before the boxes handle them themselves.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMessage(const QString& text);

    std::string suchwort;
    std::int32_t treffer = 0;
    std::int32_t versuche = 0;

    ReleaseSettler releases_;
    bool showingMessage_ = false;
    ScreenReaderBridge* screenReader_ = nullptr;
    LateKeyForwarder* lateKeys_ = nullptr;
};
