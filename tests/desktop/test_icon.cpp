// The installed icon must show the same figure the window draws: every stroke of the table,
// at the table's coordinates, all of it inside the picture.

#include "gallows.h"

#include <QFile>
#include <QHash>
#include <QRectF>
#include <QStringList>
#include <QTest>
#include <QXmlStreamReader>

#include <cstddef>

namespace {

// The stroke width is kept beside the attributes because it may come from an enclosing element and
// then isn't among them.
struct Element {
    QString name;
    QXmlStreamAttributes attributes;
    double strokeWidth = 0;

    double number(const char* attribute) const
    {
        bool ok = false;
        const double value = attributes.value(QLatin1String(attribute)).toDouble(&ok);
        if (!ok)
            qFatal("<%s> has no number in %s", qPrintable(name), attribute);
        return value;
    }
};

struct Icon {
    QRectF viewBox;
    // A repeated id replaces the earlier entry, and shapes without an id share the empty key, so
    // this can hold fewer entries than shapeCount.
    QHash<QString, Element> strokes; // by id
    int shapeCount = 0;              // every line and ellipse, with an id or not
};

Icon readIcon()
{
    QFile file(QStringLiteral(HANGMAN_ICON_FILE));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot open %s", HANGMAN_ICON_FILE);
    Icon icon;
    QXmlStreamReader xml(&file);
    // One entry per open element above a base of 0, so last() always has a value. For a line
    // without a width of its own, in a group of width 4 under a root without one, the stack is 0,
    // 0, 4, 4, and the line gets 4.
    QList<double> widths{0}; // stroke-width as inherited down the open elements
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            widths.removeLast();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        double width = widths.last();
        if (attributes.hasAttribute(QLatin1String("stroke-width")))
            width = attributes.value(QLatin1String("stroke-width")).toDouble();
        // Pushed for every element, not just shapes, because every end element pops one.
        widths.append(width);
        const QString name = xml.name().toString();
        if (name == QLatin1String("svg")) {
            const QStringList box = attributes.value(QLatin1String("viewBox")).toString().split(QLatin1Char(' '));
            // Without four parts the box stays null, and initTestCase fails on it.
            if (box.size() == 4)
                icon.viewBox = QRectF(box[0].toDouble(), box[1].toDouble(), box[2].toDouble(), box[3].toDouble());
        } else if (name == QLatin1String("line") || name == QLatin1String("ellipse")) {
            ++icon.shapeCount;
            icon.strokes.insert(attributes.value(QLatin1String("id")).toString(), Element{name, attributes, width});
        }
    }
    // atEnd is also true after a parse error, so only this check tells a broken file from one read
    // to its end.
    if (xml.hasError())
        qFatal("%s is not well-formed: %s", HANGMAN_ICON_FILE, qPrintable(xml.errorString()));
    return icon;
}

QString strokeId(std::size_t index)
{
    return QStringLiteral("stroke-%1").arg(index);
}

} // namespace

class TestIcon : public QObject {
    Q_OBJECT

private:
    Icon icon_;

private slots:
    // Reads the icon once for all tests; when this fails, Qt Test runs none of the others.
    void initTestCase()
    {
        icon_ = readIcon();
        QVERIFY(icon_.viewBox.isValid());
    }

    void squarePicture()
    {
        QCOMPARE(icon_.viewBox.width(), icon_.viewBox.height());
    }

    // Both counts are needed: with 3 strokes in the table, 3 shapes of which two share an id pass
    // the first comparison but leave 2 entries for the second.
    void nothingButTheStrokes()
    {
        QCOMPARE(icon_.shapeCount, static_cast<int>(hangman::kStrokes.size()));
        QCOMPARE(icon_.strokes.size(), static_cast<qsizetype>(hangman::kStrokes.size()));
    }

    // One row per stroke, named by its id, so a failure tells which stroke is wrong and the others
    // are still checked.
    void stroke_data()
    {
        QTest::addColumn<int>("index");
        for (std::size_t index = 0; index < hangman::kStrokes.size(); ++index)
            QTest::addRow("%s", qPrintable(strokeId(index))) << static_cast<int>(index);
    }

    void stroke()
    {
        QFETCH(int, index);
        const hangman::Stroke& expected = hangman::kStrokes[static_cast<std::size_t>(index)];
        const auto found = icon_.strokes.constFind(strokeId(static_cast<std::size_t>(index)));
        QVERIFY2(found != icon_.strokes.cend(), "the stroke is missing");
        const Element& element = *found;
        QRectF extent;
        switch (expected.shape) {
        case hangman::Stroke::Shape::Line:
            QCOMPARE(element.name, QStringLiteral("line"));
            QCOMPARE(element.number("x1"), expected.from.x);
            QCOMPARE(element.number("y1"), expected.from.y);
            QCOMPARE(element.number("x2"), expected.to.x);
            QCOMPARE(element.number("y2"), expected.to.y);
            // Normalized because a line may run leftwards or upwards, which would give a negative
            // width or height.
            extent = QRectF(QPointF(expected.from.x, expected.from.y), QPointF(expected.to.x, expected.to.y)).normalized();
            break;
        case hangman::Stroke::Shape::Ellipse:
            // The table gives the ellipse's box; the picture gives its centre and radii.
            QCOMPARE(element.name, QStringLiteral("ellipse"));
            // A centre of 50 and a radius of 10 give a box from 40, 20 wide.
            extent = QRectF(element.number("cx") - element.number("rx"), element.number("cy") - element.number("ry"),
                            2 * element.number("rx"), 2 * element.number("ry"));
            QCOMPARE(extent, QRectF(QPointF(expected.from.x, expected.from.y), QPointF(expected.to.x, expected.to.y)));
            break;
        }
        // The width is 0 when neither the shape nor an element around it sets one.
        QVERIFY2(element.strokeWidth > 0, "the stroke would not be visible");
        // Half the width lies on each side of the outline: a stroke 4 wide at x = 1 reaches to -1,
        // outside a picture that begins at 0.
        const double half = element.strokeWidth / 2;
        QVERIFY2(icon_.viewBox.contains(extent.adjusted(-half, -half, half, half)), "the stroke is cut off");
    }
};

QTEST_GUILESS_MAIN(TestIcon)
#include "test_icon.moc"
