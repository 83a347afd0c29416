// The window on a scaled screen (run with QT_SCALE_FACTOR set, once per scale; with
// HANGMAN_TEST_SUBSTITUTE_FONTS set, on a machine without the game's fonts): the controls at
// the form's places in logical pixels and scaled on the screen, every label as large as its text
// in the font drawn at that scale, text whose height grows with the scale, message boxes alike,
// and the figure's surface in device pixels with the strokes at their fixed coordinates.

#include "windowdriver.h"

#include "figureimage.h"

#include <QFontInfo>
#include <QPainter>
#include <QProxyStyle>
#include <QTest>

#include <cmath>

namespace {

qreal expectedScale()
{
    bool ok = false;
    const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble(&ok);
    return ok ? scale : 1.0;
}

QSize scaled(QSize size, qreal scale)
{
    return {int(std::lround(size.width() * scale)), int(std::lround(size.height() * scale))};
}

// The box around every pixel of `area` that differs from `background`; empty if none does.
QRect inkBox(const QImage& image, const QRect& area, QRgb background)
{
    QRect ink;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (image.pixel(x, y) != background)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The ink of `text` drawn whole, unclipped, in `font` at the device pixel ratio `scale`.
QRect wholeInk(const QString& text, const QFont& font, qreal scale)
{
    const QFontMetrics metrics(font);
    const QSize logical(metrics.horizontalAdvance(text) + 4 * metrics.height(), 3 * metrics.height());
    QImage image(scaled(logical, scale), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(metrics.height(), metrics.height() + metrics.ascent()), text);
    }
    return inkBox(image, image.rect(), qRgb(255, 255, 255));
}

// The window as the screen shows it, in device pixels.
QImage screenImage(QWidget& window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class ScalingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void controlsAtFormPlacesScaled_data();
    void controlsAtFormPlacesScaled();
    void labelsFitTheirText();
    void textGrowsWithTheScale();
    void messageBoxesScale();
    void secretWordBoxDrawsInTheWindowFont();
    void figureSurfaceInDevicePixels();

private:
    qreal scale_ = 1;
};

void ScalingTest::initTestCase()
{
    scale_ = expectedScale();
    WindowDriver game;
    QCOMPARE(game.window().devicePixelRatioF(), scale_);
}

void ScalingTest::controlsAtFormPlacesScaled_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("form");
    QTest::newRow("ImHangman") << "ImHangman" << QRect(280, 8, 265, 249);
    QTest::newRow("MaskEdSuchwort") << "MaskEdSuchwort" << QRect(24, 40, 185, 21);
    QTest::newRow("BTOk") << "BTOk" << QRect(64, 88, 137, 33);
    QTest::newRow("Edeingabe") << "Edeingabe" << QRect(80, 200, 25, 21);
}

void ScalingTest::controlsAtFormPlacesScaled()
{
    QFETCH(QString, name);
    QFETCH(QRect, form);
    WindowDriver game;
    game.startRound(QStringLiteral("anna")); // shows the guess box too
    game.key(Qt::Key_Tab);
    game.guess(QStringLiteral("b"));          // and gives the picture its surface
    game.window().neustart();
    game.box("Edeingabe").show();
    auto& control = game.control<QWidget>(name.toLatin1().constData());
    QCOMPARE(control.geometry(), form);

    // On the screen the control covers its place times the scale: what the window shows there
    // is what the control draws.
    const QImage whole = screenImage(game.window());
    const QImage own = control.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(own.size(), scaled(form.size(), scale_));
    const QRect onScreen(QPoint(int(std::lround(form.x() * scale_)), int(std::lround(form.y() * scale_))), own.size());
    QCOMPARE(whole.copy(onScreen), own);
}

void ScalingTest::labelsFitTheirText()
{
    WindowDriver game;
    struct Caption { const char* name; QPoint place; };
    const QList<Caption> captions = {{"Lbsuchwort", {24, 16}}, {"Lbversuche", {32, 136}}, {"LBEingabe", {32, 200}}, {"LbWort", {24, 80}}};
    const QRgb background = game.window().palette().color(QPalette::Window).rgb();

    auto checkLabels = [&](const char* when) {
        const QImage whole = screenImage(game.window());
        for (const Caption& caption : captions) {
            QLabel& label = game.label(caption.name);
            if (!label.isVisible() || label.text().trimmed().isEmpty())
                continue;
            const QString what = QStringLiteral("%1 %2").arg(QLatin1String(caption.name), QLatin1String(when));
            QVERIFY2(label.pos() == caption.place, qPrintable(what));
            const QFontMetrics metrics(label.font());
            const QSize needed(metrics.horizontalAdvance(label.text()), metrics.height());
            QVERIFY2(label.width() >= needed.width() && label.height() >= needed.height(),
                     qPrintable(QStringLiteral("%1: %2x%3 for text of %4x%5").arg(what).arg(label.width()).arg(label.height())
                                    .arg(needed.width()).arg(needed.height())));
            // Nothing of the text is cut: the label shows as much ink as the text drawn whole.
            const QRect area(QPoint(int(std::floor(label.x() * scale_)), int(std::floor(label.y() * scale_))),
                             scaled(label.size(), scale_));
            const QRect shown = inkBox(whole, area.adjusted(-2, -2, 2, 2), background);
            const QRect whole_ = wholeInk(label.text(), label.font(), scale_);
            QVERIFY2(std::abs(shown.width() - whole_.width()) <= 1 && std::abs(shown.height() - whole_.height()) <= 1,
                     qPrintable(QStringLiteral("%1: ink %2x%3 shown, %4x%5 whole").arg(what).arg(shown.width())
                                    .arg(shown.height()).arg(whole_.width()).arg(whole_.height())));
            QVERIFY2(area.contains(shown), qPrintable(what + QStringLiteral(": ink outside the label")));
        }
    };
    checkLabels("at start-up");
    game.startRound(QStringLiteral("Galgenmännchen"));
    game.key(Qt::Key_Tab);
    game.guess(QStringLiteral("x"));
    game.guess(QStringLiteral("n"));
    checkLabels("in a round");
}

void ScalingTest::textGrowsWithTheScale()
{
    WindowDriver game;
    const bool design = qFuzzyCompare(scale_, 1.0);
    const QFontInfo face(game.window().font());
    if (qEnvironmentVariableIsSet("HANGMAN_TEST_SUBSTITUTE_FONTS")) {
        QVERIFY2(face.family() != QStringLiteral("MS Sans Serif") && face.family() != QStringLiteral("Tahoma"),
                 "the game's fonts are there: the substitute runs prove nothing");
        QSKIP("the substitute's heights are its own");
    }
    QCOMPARE(face.family(), design ? QStringLiteral("MS Sans Serif") : QStringLiteral("Tahoma"));
    // The look-alike's one strike near 11 pixels is its 13-pixel cell, which holds 11 pixels of
    // character height; a scalable face reports its character height itself.
    const qreal characterHeight = design ? face.pixelSize() - 2 : face.pixelSize() * scale_;
    QVERIFY2(std::abs(characterHeight - 11 * scale_) <= 1,
             qPrintable(QStringLiteral("character height %1 device pixels at scale %2").arg(characterHeight).arg(scale_)));

    // "Suchwort" as the screen shows it: 9 pixels of ink at the design scale, and grown in height
    // in proportion, not just spaced out.
    QLabel& label = game.label("Lbsuchwort");
    const QRgb background = game.window().palette().color(QPalette::Window).rgb();
    const QRect area(QPoint(int(std::floor(label.x() * scale_)), int(std::floor(label.y() * scale_))), scaled(label.size(), scale_));
    const QRect ink = inkBox(screenImage(game.window()), area, background);
    qInfo("scale %g: %s, \"Suchwort\" ink %dx%d device pixels, character height %g", scale_, qPrintable(face.family()),
          ink.width(), ink.height(), characterHeight);
    if (design)
        QCOMPARE(ink.height(), 9);
    QVERIFY2(ink.height() >= 0.85 * 9 * scale_, qPrintable(QStringLiteral("ink %1 high").arg(ink.height())));
    const qreal designShape = 44.0 / 9.0; // width over height of the ink at the design scale
    const qreal shape = qreal(ink.width()) / ink.height();
    QVERIFY2(std::abs(shape - designShape) < 0.25 * designShape, qPrintable(QStringLiteral("ink %1x%2").arg(ink.width()).arg(ink.height())));
}

void ScalingTest::messageBoxesScale()
{
    WindowDriver game;
    int lineHeight = 0;
    QRect design;
    QRect atScale;
    game.closeBox = [&](QMessageBox& box) {
        if (lineHeight == 0) {
            auto* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(text);
            // A small screen may wrap the text: the first line of ink is the measure.
            const QImage image = text->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QRgb background = image.pixel(0, 0);
            int top = -1;
            for (int y = 0; y < image.height(); ++y) {
                const bool inked = !inkBox(image, QRect(0, y, image.width(), 1), background).isEmpty();
                if (inked && top < 0)
                    top = y;
                if ((!inked || y == image.height() - 1) && top >= 0) {
                    lineHeight = y - top + (inked ? 1 : 0);
                    break;
                }
            }
            design = wholeInk(text->text(), text->font(), 1);
            atScale = wholeInk(text->text(), text->font(), scale_);
        }
        QTest::mouseClick(box.buttons().constFirst(), Qt::LeftButton);
    };
    game.key(Qt::Key_Return); // an empty word
    QCOMPARE(game.messages, QStringList{QStringLiteral("Bitte geben sie ein Suchwort ein!")});
    qInfo("scale %g: message box text ink %d device pixels high, %d at the design scale", scale_, lineHeight, design.height());
    // As high as its font drawn at this scale, which is as much higher as the scale allows for
    // the font's hinting.
    QVERIFY2(std::abs(lineHeight - atScale.height()) <= 1 && lineHeight >= 0.85 * design.height() * scale_,
             qPrintable(QStringLiteral("ink %1 high, %2 expected").arg(lineHeight).arg(atScale.height())));
}

void ScalingTest::secretWordBoxDrawsInTheWindowFont()
{
    WindowDriver game;
    QLineEdit& box = game.box("MaskEdSuchwort");
    QCOMPARE(QFontInfo(box.font()).family(), QFontInfo(game.window().font()).family());
    // Drawn by the application's kind of style, with only its password character changed.
    const auto* style = qobject_cast<const QProxyStyle*>(box.style());
    QVERIFY(style && style->baseStyle());
    QCOMPARE(style->baseStyle()->name(), QApplication::style()->name());
    QCOMPARE(box.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &box), int(u'x'));
    game.type(QStringLiteral("Wort"));
    game.key(Qt::Key_Tab); // the cursor goes with the focus
    QVERIFY(!box.hasFocus());

    // The four x of the mask, as the screen shows them, are as large as "xxxx" in the window's
    // font drawn at this scale.
    const QImage whole = screenImage(game.window());
    const int frame = int(std::ceil(3 * scale_));
    const QRect inside = QRect(QPoint(int(std::floor(box.x() * scale_)), int(std::floor(box.y() * scale_))),
                               scaled(box.size(), scale_)).adjusted(frame, frame, -frame, -frame);
    const QRect shown = inkBox(whole, inside, box.palette().color(QPalette::Base).rgb());
    const QRect expected = wholeInk(QStringLiteral("xxxx"), game.window().font(), scale_);
    QVERIFY2(std::abs(shown.width() - expected.width()) <= 1 && std::abs(shown.height() - expected.height()) <= 1,
             qPrintable(QStringLiteral("ink %1x%2 shown, %3x%4 in the window's font").arg(shown.width()).arg(shown.height())
                            .arg(expected.width()).arg(expected.height())));
}

void ScalingTest::figureSurfaceInDevicePixels()
{
    WindowDriver game;
    game.startRound(QStringLiteral("anna"));
    game.key(Qt::Key_Tab);
    game.guess(QStringLiteral("b")); // the ground, at y 300
    game.guess(QStringLiteral("c")); // the post, from (60, 300) up to y 50
    QVERIFY(game.surface());
    const QSize size = scaled(QSize(265, 249), scale_);
    QCOMPARE(game.surface()->size(), size);

    const QImage whole = screenImage(game.window());
    const QPoint origin(int(std::lround(280 * scale_)), int(std::lround(8 * scale_)));
    // The strokes stand at their own coordinates in device pixels; more of the ground and the
    // post shows the larger the surface is.
    const bool groundShows = size.height() > 300;
    for (const QPoint point : {QPoint(60, 51), QPoint(60, 150), QPoint(60, std::min(size.height(), 300) - 1), QPoint(100, 300), QPoint(159, 300)}) {
        if (point.y() >= size.height())
            continue;
        QCOMPARE(whole.pixelColor(origin + point), QColor(Qt::black));
    }
    QCOMPARE(whole.pixelColor(origin + QPoint(61, 150)), QColor(Qt::white));
    QCOMPARE(whole.pixelColor(origin + QPoint(60, 50)), QColor(Qt::white)); // the end point is left out
    if (groundShows)
        QCOMPARE(whole.pixelColor(origin + QPoint(160, 300)), QColor(Qt::white));
}

QTEST_MAIN(ScalingTest)
#include "test_scaling.moc"
