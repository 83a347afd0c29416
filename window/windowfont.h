#pragma once

// The window's font: a character height of 11 pixels times the screen's scale. At the design
// scale that is the look-alike of "MS Sans Serif", drawn exactly as the form was designed. The
// look-alike is a bitmap face with a few fixed sizes, which Qt would draw at its 96-dpi size with
// stretched letter spacing on a scaled screen; there the scalable Tahoma of the same set of fonts,
// close to it in style and width, is drawn instead at the same logical size, which the platform
// renders at 11 × scale device pixels.
//
// The scale is the window's device pixel ratio (from Xft.dpi, QT_SCALE_FACTOR or a Wayland
// output's scale); the font is chosen again when the window moves to a screen with another one.

#include <QFont>
#include <QObject>
#include <QString>

class QWidget;

class WindowFont final : public QObject {
    Q_OBJECT

public:
    static constexpr int kPixelHeight = 11;
    static inline const QString kDesignFamily = QStringLiteral("MS Sans Serif");
    static inline const QString kScalableFamily = QStringLiteral("Tahoma");

    // The family drawn at a device pixel ratio.
    static QString familyFor(qreal scale);
    static QFont fontFor(qreal scale);

    // Gives the window its font now and whenever its scale changes.
    explicit WindowFont(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();

    QWidget& window_;
};
