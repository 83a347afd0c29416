#pragma once

// Labels take the size of their text, whatever the font (the substitute fontconfig gives, the
// scalable face on a scaled screen): from the start, whenever their font changes, and whenever
// the game writes to them, so the pattern label widens as the word grows. Only the size changes;
// the labels keep the places the form gives them.

#include <QObject>
#include <QSize>

class QLabel;
class QString;
class QWidget;

class LabelFit final : public QObject {
    Q_OBJECT

public:
    // Fits every label of the window now and after every font change.
    explicit LabelFit(QWidget& window);

    // The label shows `text`, at that text's size.
    static void showText(QLabel& label, const QString& text);
    // The size the label takes for its text.
    static QSize textSize(const QLabel& label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void fit(QLabel& label);
};
