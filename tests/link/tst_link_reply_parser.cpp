// The reply grammar: what each request accepts, rejects or still waits for, and
// that a reply split anywhere is judged as the same reply arriving whole.
#include "link/Packet.h"
#include "link/ReplyParser.h"

#include <QTest>

using ReplyParser::Verdict;
// Lets a Kind travel inside a QVariant, which is how addColumn and QFETCH carry table values. The
// macro has to stand at global scope, ahead of the first use of the type in a table.
Q_DECLARE_METATYPE(Verdict::Kind)

namespace {
// Builds a reply of one letter, one raw count byte and count records of filler. counted('G', 2,
// 24) gives 1 + 1 + 48 = 50 bytes, and its second byte is the value 2, not the digit '2'.
QByteArray counted(char letter, int count, int recordSize)
{
    QByteArray reply(1, letter);
    reply.append(char(count));
    // The filler cycles through '0' to '9', so a response cut at the wrong offset differs in
    // content and not just in size.
    for (int i = 0; i < count * recordSize; ++i)
        reply.append(char('0' + i % 10));
    return reply;
}

// Builds a reply without a count byte. The length includes the letter and so must be at least 1:
// fixed('i', 16) is 'i' followed by 15 filler bytes.
QByteArray fixed(char letter, int length)
{
    QByteArray reply(1, letter);
    reply.append(QByteArray(length - 1, '\x07'));
    return reply;
}
} // namespace

// Qt Test runs each private slot as a test and finds its table by name, so judge() is called once
// per row of judge_data(). Renaming one of a pair without the other detaches the table.
class LinkReplyParserTest : public QObject
{
    Q_OBJECT
private slots:
    void judge_data();
    void judge();
    void identifyFields();
    void splitJudgedAlike_data();
    void splitJudgedAlike();
};

void LinkReplyParserTest::judge_data()
{
    // Rows are streamed in the order of these columns, and QFETCH looks them up by name and exact
    // type. Length, header and response count only in accepted rows; judge() does not compare them
    // for the other verdicts.
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("waiting");
    QTest::addColumn<Verdict::Kind>("kind");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("response");

    const auto A = Verdict::Accepted, R = Verdict::Rejected, I = Verdict::Incomplete;
    QTest::newRow("cr") << 1 << QByteArray("e") << QByteArray("\r") << A << 1 << QByteArray() << QByteArray("\r");
    QTest::newRow("cr wrong") << 1 << QByteArray("E") << QByteArray("O") << R << 0 << QByteArray() << QByteArray();
    QTest::newRow("cr nothing") << 1 << QByteArray("E") << QByteArray() << I << 0 << QByteArray() << QByteArray();
    QTest::newRow("O") << 2 << QByteArray("sl") << QByteArray("O") << A << 1 << QByteArray() << QByteArray("O");
    // An accepted length covers just the bytes that belong to the reply: here 1 of 3, with "XY"
    // left outside both length and response.
    QTest::newRow("o lower") << 2 << QByteArray("sl") << QByteArray("oXY") << A << 1 << QByteArray() << QByteArray("o");
    QTest::newRow("O wrong") << 2 << QByteArray("sl") << QByteArray("\r") << R << 0 << QByteArray() << QByteArray();
    QTest::newRow("TD") << 3 << QByteArray("VV") << QByteArray("TD\x0b") << A << 3 << QByteArray() << QByteArray("TD\x0b");
    QTest::newRow("td") << 3 << QByteArray("VV") << QByteArray("td\x0c") << A << 3 << QByteArray() << QByteArray("td\x0c");
    // A hex escape swallows every hex digit that follows it. "\x0cXYZ" works because X is not one;
    // trailing text starting with 0-9 or a-f would change the byte and need a split literal.
    QTest::newRow("TD trailing") << 3 << QByteArray("VV") << QByteArray("TD\x0cXYZ") << A << 3 << QByteArray() << QByteArray("TD\x0c");
    // The two letters alone are not enough, since a third byte of any reply starting "TD" is still
    // to come. "22" below is complete with two.
    QTest::newRow("TD alone") << 3 << QByteArray("VV") << QByteArray("TD") << I << 0 << QByteArray() << QByteArray();
    QTest::newRow("T alone") << 3 << QByteArray("VV") << QByteArray("T") << I << 0 << QByteArray() << QByteArray();
    // One wrong byte settles the matter: "T" could still become a valid reply, "TX" no longer can,
    // so it is rejected without waiting for a third byte.
    QTest::newRow("TX") << 3 << QByteArray("VV") << QByteArray("TX") << R << 0 << QByteArray() << QByteArray();
    QTest::newRow("22") << 3 << QByteArray("VV") << QByteArray("22") << A << 2 << QByteArray() << QByteArray("22");
    QTest::newRow("2 alone") << 3 << QByteArray("VV") << QByteArray("2") << I << 0 << QByteArray() << QByteArray();
    QTest::newRow("23") << 3 << QByteArray("VV") << QByteArray("23") << R << 0 << QByteArray() << QByteArray();
    QTest::newRow("identify junk") << 3 << QByteArray("VV") << QByteArray("O") << R << 0 << QByteArray() << QByteArray();
    // The explicit size keeps the zero byte; without it the array would end at "g" and the row
    // would repeat the letter-only case. A count of zero completes the reply at two bytes, and the
    // response is the count byte alone.
    QTest::newRow("g none") << 4 << QByteArray("rg") << QByteArray("g\0", 2) << A << 2 << QByteArray("g") << QByteArray("\0", 1);
    // The request is lower case and the reply upper case, which is accepted. Length is 2 + 2 * 24
    // = 50, while the response drops the letter but keeps the count byte, giving 49 bytes.
    QTest::newRow("G two") << 4 << QByteArray("rg") << counted('G', 2, 24) << A << 50 << QByteArray("G") << counted('G', 2, 24).mid(1);
    QTest::newRow("g letter only") << 4 << QByteArray("rg") << QByteArray("g") << I << 0 << QByteArray() << QByteArray();
    // Three records of 22 need 2 + 66 = 68 bytes; with 42 present the verdict is to wait, not to
    // reject.
    QTest::newRow("t short") << 4 << QByteArray("rt") << counted('t', 3, 22).left(42) << I << 0 << QByteArray() << QByteArray();
    QTest::newRow("l three") << 4 << QByteArray("rl") << counted('l', 3, 9) + "junk" << A << 29 << QByteArray("l") << counted('l', 3, 9).mid(1);
    QTest::newRow("b wrong letter") << 4 << QByteArray("rb") << QByteArray("x\0", 2) << R << 0 << QByteArray() << QByteArray();
    QTest::newRow("x graphs") << 4 << QByteArray("rx") << counted('x', 1, 18) << A << 20 << QByteArray("x") << counted('x', 1, 18).mid(1);
    // This reply has no leading letter: its single byte is the response whatever its value, even
    // when it happens to be 'f'. The expected header therefore comes from the request.
    QTest::newRow("f any byte") << 4 << QByteArray("rf") << QByteArray("f") << A << 1 << QByteArray("f") << QByteArray("f");
    QTest::newRow("f level") << 4 << QByteArray("rf") << QByteArray("\x0e") << A << 1 << QByteArray("f") << QByteArray("\x0e");
    // Nine bytes are needed, but the first is not checked: 'Q' passes, is left out of the
    // response, and the header is still "o".
    QTest::newRow("o nine") << 4 << QByteArray("ro") << QByteArray("Q12345678") << A << 9 << QByteArray("o") << QByteArray("12345678");
    QTest::newRow("o eight") << 4 << QByteArray("ro") << QByteArray("Q1234567") << I << 0 << QByteArray() << QByteArray();
    QTest::newRow("i sixteen") << 4 << QByteArray("ri") << fixed('i', 16) << A << 16 << QByteArray("i") << fixed('i', 16).mid(1);
    QTest::newRow("i wrong letter") << 4 << QByteArray("ri") << fixed('x', 16) << R << 0 << QByteArray() << QByteArray();
    // An upper-case request letter selects the same rule as the lower-case one, and the header
    // follows the reply's 'i'.
    QTest::newRow("I upper") << 4 << QByteArray("rI") << fixed('i', 16) << A << 16 << QByteArray("i") << fixed('i', 16).mid(1);
    QTest::newRow("a") << 4 << QByteArray("ra") << fixed('a', 181) << A << 181 << QByteArray("a") << fixed('a', 181).mid(1);
    // One byte below the full 181 must still wait, which pins the boundary from the other side.
    QTest::newRow("a short") << 4 << QByteArray("ra") << fixed('a', 180) << I << 0 << QByteArray() << QByteArray();
    QTest::newRow("z") << 4 << QByteArray("rz") << fixed('z', 231) << A << 231 << QByteArray("z") << fixed('z', 231).mid(1);
    QTest::newRow("u") << 4 << QByteArray("ru") << fixed('u', 91) << A << 91 << QByteArray("u") << fixed('u', 91).mid(1);
    QTest::newRow("e") << 4 << QByteArray("re") << fixed('e', 57) << A << 57 << QByteArray("e") << fixed('e', 57).mid(1);
    QTest::newRow("d") << 4 << QByteArray("rd") << QByteArray("d9") << A << 2 << QByteArray("d") << QByteArray("9");
    QTest::newRow("w") << 4 << QByteArray("rw") << QByteArray("w12345") << A << 6 << QByteArray("w") << QByteArray("12345");
    QTest::newRow("m") << 4 << QByteArray("rm") << QByteArray("m9Z") << A << 2 << QByteArray("m") << QByteArray("9");
    QTest::newRow("m letter only") << 4 << QByteArray("rm") << QByteArray("m") << I << 0 << QByteArray() << QByteArray();
    QTest::newRow("c") << 4 << QByteArray("rc") << QByteArray("c12Z") << A << 3 << QByteArray("c") << QByteArray("12");
    QTest::newRow("c short") << 4 << QByteArray("rc") << QByteArray("c1") << I << 0 << QByteArray() << QByteArray();
    QTest::newRow("p") << 4 << QByteArray("rp") << QByteArray("p12Z") << A << 3 << QByteArray("p") << QByteArray("12");
    QTest::newRow("p short") << 4 << QByteArray("rp") << QByteArray("p1") << I << 0 << QByteArray() << QByteArray();
    QTest::newRow("h") << 4 << QByteArray("rh") << QByteArray("h12Z") << A << 3 << QByteArray("h") << QByteArray("12");
    QTest::newRow("h short") << 4 << QByteArray("rh") << QByteArray("h1") << I << 0 << QByteArray() << QByteArray();
    // A letter without a rule is rejected at once, since no further bytes could ever complete the
    // reply.
    QTest::newRow("unknown letter") << 4 << QByteArray("rq") << QByteArray("q1") << R << 0 << QByteArray() << QByteArray();
    QTest::newRow("empty request") << 4 << QByteArray() << QByteArray("g") << R << 0 << QByteArray() << QByteArray();
    // The reply would be accepted for type 3, so the rejection rests on the type alone.
    QTest::newRow("type 0") << 0 << QByteArray("VV") << QByteArray("TD\x0c") << R << 0 << QByteArray() << QByteArray();
    QTest::newRow("type 5") << 5 << QByteArray("VV") << QByteArray("O") << R << 0 << QByteArray() << QByteArray();
}

void LinkReplyParserTest::judge()
{
    QFETCH(int, type);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, waiting);
    QFETCH(Verdict::Kind, kind);
    QFETCH(int, length);
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, response);

    const Verdict v = ReplyParser::Judge(type, request, waiting);
    // The kind goes first: a failed QCOMPARE leaves the function, so the fields below are compared
    // only once the verdict itself is right.
    QCOMPARE(v.kind, kind);
    if (kind == Verdict::Accepted) {
        QCOMPARE(v.length, length);
        QCOMPARE(v.response, response);
        if (type == ReadBack)
            QCOMPARE(v.header, header);  // as received: "G" stays "G"
    }
}

void LinkReplyParserTest::identifyFields()
{
    // The highest byte value must come out as 255. Where char is signed, a plain conversion to int
    // would give -1.
    const Verdict td = ReplyParser::Judge(Identify, "VV", QByteArray("TD\xff", 3));
    QCOMPARE(td.revision, 255);
    QVERIFY(!td.programmingMode);
    const Verdict pm = ReplyParser::Judge(Identify, "VV", "22");
    QVERIFY(pm.programmingMode);
}

void LinkReplyParserTest::splitJudgedAlike_data()
{
    // The rows cover all three outcomes for the whole reply. "t wrong count" announces 2 + 44 = 46
    // bytes but holds 30, so it stays incomplete at every cut.
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("TD") << 3 << QByteArray("VV") << QByteArray("TD\x0cjunk");
    QTest::newRow("22") << 3 << QByteArray("VV") << QByteArray("22");
    QTest::newRow("TX") << 3 << QByteArray("VV") << QByteArray("TXY");
    QTest::newRow("g") << 4 << QByteArray("rg") << counted('g', 2, 24) + "zz";
    QTest::newRow("t wrong count") << 4 << QByteArray("rt") << counted('t', 2, 22).left(30);
    QTest::newRow("a") << 4 << QByteArray("ra") << fixed('a', 181);
    QTest::newRow("o") << 4 << QByteArray("ro") << QByteArray("xABCDEFGH!");
    QTest::newRow("i wrong") << 4 << QByteArray("ri") << fixed('q', 16);
}

// A reply that arrives in two pieces, split at any position, gets the verdict
// the whole reply gets: pieces are collected while incomplete, and a verdict on
// the first piece never differs from the verdict on the whole.
void LinkReplyParserTest::splitJudgedAlike()
{
    QFETCH(int, type);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    const Verdict whole = ReplyParser::Judge(type, request, reply);
    // Both ends are included: cut 0 is an empty first piece, and cut == size() is the whole reply
    // in one piece.
    for (int cut = 0; cut <= reply.size(); ++cut) {
        const Verdict first = ReplyParser::Judge(type, request, reply.left(cut));
        // After an incomplete verdict the collected bytes are judged again from the start. For the
        // "g" row, cuts 0 to 49 wait, and from 50 on the first piece alone must already be
        // accepted with length 50.
        const Verdict result = first.kind == Verdict::Incomplete ? ReplyParser::Judge(type, request, reply) : first;
        QCOMPARE(result.kind, whole.kind);
        QCOMPARE(result.length, whole.length);
        QCOMPARE(result.response, whole.response);
    }
}

// Runs with a QCoreApplication, so no display is needed. Because the Q_OBJECT class is declared in
// this .cpp, the .moc include must follow it.
QTEST_GUILESS_MAIN(LinkReplyParserTest)
#include "tst_link_reply_parser.moc"
