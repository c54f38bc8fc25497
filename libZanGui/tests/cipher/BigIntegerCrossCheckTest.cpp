// Results of random 64- to 2048-bit operations checked against a table
// computed by another implementation (make_bigint_cases.py beside it).
#include "service/BigInteger.h"
#include "service/BigIntegerAlgorithms.h"
#include "service/BigIntegerUtils.h"
#include "service/BigUnsigned.h"
#include "service/BigUnsignedInABase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>

#include <vector>

namespace {

// One row of the table: the operation, then its operands and expected results as text. The row
// "add 2 3 5" becomes op "add" with args 2, 3 and 5.
struct Case {
    int line;
    std::string op;
    std::vector<std::string> args;
};

std::vector<Case> loadCases()
{
    std::vector<Case> cases;
    // The fixture folder of this executable (ZanTest::dataDir() is built
    // into the support library without it).
    QFile file(QStringLiteral(ZAN_TEST_DATA_DIR "/cipher/bigint_cases.txt"));
    // An unreadable table gives an empty list, which the test's first assertion turns into a
    // failure.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return cases;
    int line = 0;
    while (!file.atEnd()) {
        // Counted before rows are skipped, so that the number in a failure message matches the
        // file.
        ++line;
        // Splits at each single space: two in a row would give an empty argument and shift the
        // later ones.
        const QList<QByteArray> fields = file.readLine().trimmed().split(' ');
        if (fields.size() < 2)
            continue;
        Case c{line, fields.first().toStdString(), {}};
        for (int i = 1; i < fields.size(); ++i)
            c.args.push_back(fields.at(i).toStdString());
        cases.push_back(c);
    }
    return cases;
}

BigInteger I(const std::string& text)
{
    return stringToBigInteger(text);
}

BigUnsigned U(const std::string& text)
{
    return stringToBigUnsigned(text);
}

} // namespace

// Runs each row through the branch its operation names and compares results as text. The branches
// index args without checking its size, so a row must carry all the columns its branch reads.
TEST(BigIntegerCrossCheck, MatchesIndependentResults)
{
    const std::vector<Case> cases = loadCases();
    ASSERT_FALSE(cases.empty());
    // Rows seen per operation, so that a table that lost a whole kind of case fails at the end.
    QMap<QString, int> checked;
    for (const Case& c : cases) {
        SCOPED_TRACE("line " + std::to_string(c.line) + ": " + c.op);
        const std::vector<std::string>& a = c.args;
        // A thrown text is reported against its own row, and the remaining rows still run.
        try {
            if (c.op == "add") {
                EXPECT_EQ(bigIntegerToString(I(a[0]) + I(a[1])), a[2]);
            } else if (c.op == "sub") {
                EXPECT_EQ(bigIntegerToString(I(a[0]) - I(a[1])), a[2]);
            } else if (c.op == "mul") {
                EXPECT_EQ(bigIntegerToString(I(a[0]) * I(a[1])), a[2]);
            } else if (c.op == "div") {
                BigInteger r = I(a[0]);
                BigInteger q;
                // Divides in place: r goes in as the dividend and comes out as the remainder,
                // while q receives the quotient.
                r.divideWithRemainder(I(a[1]), q);
                EXPECT_EQ(bigIntegerToString(q), a[2]);
                EXPECT_EQ(bigIntegerToString(r), a[3]);
                // The unsigned division underneath, on the magnitudes.
                BigUnsigned ur = I(a[0]).getMagnitude();
                BigUnsigned uq;
                ur.divideWithRemainder(I(a[1]).getMagnitude(), uq);
                // Checked by the division's own rule, not against the table, whose values belong
                // to the signed operands: for 7 and 2, 3 * 2 + 1 gives 7 back, and 1 is below 2.
                EXPECT_EQ(uq * I(a[1]).getMagnitude() + ur, I(a[0]).getMagnitude());
                EXPECT_LT(ur, I(a[1]).getMagnitude());
            } else if (c.op == "modexp") {
                // The base is parsed as signed, the exponent and the modulus as unsigned, so a row
                // may hold a negative base.
                EXPECT_EQ(bigUnsignedToString(modexp(I(a[0]), U(a[1]), U(a[2]))), a[3]);
            } else if (c.op == "gcd") {
                EXPECT_EQ(bigUnsignedToString(gcd(U(a[0]), U(a[1]))), a[2]);
            } else if (c.op == "modinv") {
                EXPECT_EQ(bigUnsignedToString(modinv(I(a[0]), U(a[1]))), a[2]);
            } else if (c.op == "egcd") {
                BigInteger g, r, s;
                extendedEuclidean(I(a[0]), I(a[1]), g, r, s);
                EXPECT_EQ(bigIntegerToString(g.getMagnitude()), a[2]);
                // The factors are not unique, so only the identity is checked: for 6 and 4, both 1
                // * 6 - 1 * 4 and -1 * 6 + 2 * 4 give 2.
                EXPECT_EQ(r * I(a[0]) + s * I(a[1]), g);
            } else if (c.op == "and") {
                EXPECT_EQ(bigUnsignedToString(U(a[0]) & U(a[1])), a[2]);
            } else if (c.op == "or") {
                EXPECT_EQ(bigUnsignedToString(U(a[0]) | U(a[1])), a[2]);
            } else if (c.op == "xor") {
                EXPECT_EQ(bigUnsignedToString(U(a[0]) ^ U(a[1])), a[2]);
            } else if (c.op == "shl") {
                EXPECT_EQ(bigUnsignedToString(U(a[0]) << std::stoi(a[1])), a[2]);
            } else if (c.op == "shr") {
                EXPECT_EQ(bigUnsignedToString(U(a[0]) >> std::stoi(a[1])), a[2]);
            } else if (c.op == "hex") {
                // Checks both directions; as the first compares text, the table's digits must use
                // the letter case that the conversion writes.
                EXPECT_EQ(std::string(BigUnsignedInABase(U(a[0]), 16)), a[1]);
                EXPECT_EQ(BigUnsigned(BigUnsignedInABase(a[1], 16)), U(a[0]));
            } else {
                ADD_FAILURE() << "unknown operation";
                // Leaves the row out of the count below.
                continue;
            }
        } catch (const char* message) {
            ADD_FAILURE() << "threw " << message;
        }
        // Also reached after a caught throw: the count shows that the operation occurs in the
        // table, not that it passed.
        ++checked[QString::fromStdString(c.op)];
    }
    // Every kind of operation is in the table.
    for (const char* op : {"add", "sub", "mul", "div", "modexp", "gcd", "modinv", "egcd", "and", "or", "xor", "shl",
                           "shr", "hex"})
        EXPECT_GT(checked.value(QString::fromLatin1(op)), 0) << op;
}
