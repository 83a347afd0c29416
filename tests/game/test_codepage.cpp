#include "codepage.h"

#include <QTest>

using namespace hangman;

class CodePageTest : public QObject {
    Q_OBJECT

private slots:
    void characters_data();
    void characters();
    void notHeld_data();
    void notHeld();
    void everyDefinedByteRoundTrips();
    void textIsRefusedWholeForOneForeignCharacter();
};

void CodePageTest::characters_data()
{
    QTest::addColumn<uint>("character");
    QTest::addColumn<int>("byte");

    QTest::newRow("A") << uint(U'A') << 0x41;
    QTest::newRow("blank") << uint(U' ') << 0x20;
    QTest::newRow("NUL") << uint(0) << 0x00;
    QTest::newRow("DEL") << uint(0x7F) << 0x7F;
    QTest::newRow("euro") << uint(U'€') << 0x80;
    QTest::newRow("low quote") << uint(U'‚') << 0x82;
    QTest::newRow("f hook") << uint(U'ƒ') << 0x83;
    QTest::newRow("ellipsis") << uint(U'…') << 0x85;
    QTest::newRow("S caron") << uint(U'Š') << 0x8A;
    QTest::newRow("OE") << uint(U'Œ') << 0x8C;
    QTest::newRow("Z caron") << uint(U'Ž') << 0x8E;
    QTest::newRow("left single quote") << uint(U'‘') << 0x91;
    QTest::newRow("right double quote") << uint(U'”') << 0x94;
    QTest::newRow("em dash") << uint(U'—') << 0x97;
    QTest::newRow("trade mark") << uint(U'™') << 0x99;
    QTest::newRow("oe") << uint(U'œ') << 0x9C;
    QTest::newRow("z caron") << uint(U'ž') << 0x9E;
    QTest::newRow("Y diaeresis") << uint(U'Ÿ') << 0x9F;
    QTest::newRow("no-break space") << uint(0xA0) << 0xA0;
    QTest::newRow("Ä") << uint(U'Ä') << 0xC4;
    QTest::newRow("ß") << uint(U'ß') << 0xDF;
    QTest::newRow("ä") << uint(U'ä') << 0xE4;
    QTest::newRow("ÿ") << uint(U'ÿ') << 0xFF;
}

void CodePageTest::characters()
{
    QFETCH(uint, character);
    QFETCH(int, byte);

    const auto encoded = codepage::encode(char32_t(character));
    QVERIFY(encoded);
    QCOMPARE(int(static_cast<unsigned char>(*encoded)), byte);
    QVERIFY(codepage::canEncode(char32_t(character)));
    QCOMPARE(uint(codepage::decode(static_cast<char>(byte))), character);
}

void CodePageTest::notHeld_data()
{
    QTest::addColumn<uint>("character");

    for (const uint c1 : {0x80u, 0x81u, 0x8Du, 0x8Fu, 0x90u, 0x9Du, 0x9Fu})
        QTest::addRow("C1 control U+%04X", c1) << c1;
    QTest::newRow("A macron") << uint(U'Ā');
    QTest::newRow("capital sharp s") << uint(U'ẞ');
    QTest::newRow("Cyrillic") << uint(U'Ж');
    QTest::newRow("replacement character") << uint(0xFFFD);
    QTest::newRow("emoji") << uint(0x1F600);
    QTest::newRow("beyond Unicode") << uint(0x110000);
}

void CodePageTest::notHeld()
{
    QFETCH(uint, character);
    QVERIFY(!codepage::canEncode(char32_t(character)));
    QVERIFY(!codepage::encode(char32_t(character)));
}

void CodePageTest::everyDefinedByteRoundTrips()
{
    int undefined = 0;
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t character = codepage::decode(static_cast<char>(byte));
        if (character == U'\uFFFD') {
            ++undefined;
            continue;
        }
        const auto back = codepage::encode(character);
        QVERIFY2(back && static_cast<unsigned char>(*back) == byte, QByteArray::number(byte, 16));
    }
    QCOMPARE(undefined, 5);
    for (const int byte : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        QCOMPARE(codepage::decode(static_cast<char>(byte)), U'\uFFFD');
}

void CodePageTest::textIsRefusedWholeForOneForeignCharacter()
{
    QCOMPARE(codepage::encode(std::u16string_view(u"Straße €")), std::optional<std::string>("Stra\xDF" "e \x80"));
    QCOMPARE(codepage::decode("Stra\xDF" "e \x80"), std::u16string(u"Straße €"));
    QCOMPARE(codepage::encode(std::u16string_view(u"")), std::optional<std::string>(""));
    QVERIFY(!codepage::encode(std::u16string_view(u"Stra\u1E9Ee")));
    QVERIFY(!codepage::encode(std::u16string_view(u"smile \U0001F600"))); // a surrogate pair
}

QTEST_APPLESS_MAIN(CodePageTest)
#include "test_codepage.moc"
