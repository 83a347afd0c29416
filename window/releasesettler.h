#pragma once

// A held key on X11 sends pairs of release and press. Qt marks them as auto-repeated by looking
// for the press that follows each release, and under load it now and then looks too early: the
// release then comes unmarked, and a press of the same key with the same timestamp follows.
// This class lets marked releases fall away and holds an unmarked one back for a moment; the
// press of its pair shows it up as a repeat, any other press settles it at once, and when
// nothing comes it is handed on as the real release, with the text the box held at that time.
// Where the window system marks every repeat itself (keyrepeat.h), nothing is held back: an
// unmarked release is handed on at once, and no timer stands between it and the screen.

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class QKeyEvent;

class ReleaseSettler final : public QObject {
    Q_OBJECT

public:
    using BoxText = std::function<QString()>;
    using Release = std::function<void(const QString& boxText)>;

    // How long an unmarked release waits for its pair.
    static constexpr int kSettleMilliseconds = 20;

    // `boxText` reads the box at a release; `release` is handed the real releases;
    // `unmarkedAreReal`: no release but a real one comes unmarked.
    ReleaseSettler(BoxText boxText, Release release, bool unmarkedAreReal, QObject* parent);

    void released(const QKeyEvent& event);
    void pressed(const QKeyEvent& event);

private:
    void settle();

    struct Held {
        int key = 0;
        quint64 timestamp = 0;
        QString boxText;
    };

    BoxText boxText_;
    Release release_;
    QTimer timer_;
    std::optional<Held> held_;
    bool unmarkedAreReal_;
};
