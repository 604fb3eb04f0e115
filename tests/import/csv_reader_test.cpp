/*
 * Feeds byte arrays to CsvReader through an in-memory buffer and checks what comes out: the
 * header, the records as variant lists, and the Error it throws. readAll reads the header once and
 * then pulls records until readRecord returns false, so each case sees the whole stream. The cases
 * cover byte order marks, UTF-16, comma or tab separators, CR LF, blank lines, quoted fields and a
 * quote left open.
 */
#include "import/csv_reader.h"

#include "data/error.h"

#include <QBuffer>
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace pension::import {
namespace {

QByteArray utf16WithMark(const QString &text)
{
    // WriteBom makes the bytes start with the UTF-16 LE mark, which the third case of the encoding
    // test relies on.
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder(text);
}

struct Read {
    QStringList header;
    QList<QVariantList> records;
};

Read readAll(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The error test expects this name in its message.
    CsvReader reader(buffer, QStringLiteral("t.csv"));
    Read read{reader.readHeader(), {}};
    // Stops at the first false from readRecord, so blank lines and a missing final line break must
    // still give exactly one record.
    for (QVariantList record; reader.readRecord(record);)
        read.records << record;
    return read;
}

TEST(CsvReaderTest, ReadsTheEncodingsAndSeparatorsExportsUse)
{
    const QString persian = QStringLiteral("علی");
    const QVariantList expected{QStringLiteral("1"), persian};
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"utf-8 without a mark, comma, CR LF", QStringLiteral("ID,name\r\n1,علی\r\n").toUtf8()},
        {"utf-8 with a mark, tab", "\xEF\xBB\xBF" + QStringLiteral("ID\tname\n1\tعلی\n").toUtf8()},
        {"utf-16 LE with a mark", utf16WithMark(QStringLiteral("ID,name\r\n1,علی\r\n"))},
        {"blank lines and no final line break", QStringLiteral("ID,name\n\n1,علی").toUtf8()},
    };
    // Every case must give the same two-column header and one record, whatever its encoding,
    // separator, line ending or blank lines.
    for (const auto &c : cases) {
        const Read read = readAll(c.bytes);
        EXPECT_EQ(read.header, (QStringList{QStringLiteral("ID"), QStringLiteral("name")})) << c.what;
        ASSERT_EQ(read.records.size(), 1) << c.what;
        EXPECT_EQ(read.records.first(), expected) << c.what;
    }
}

TEST(CsvReaderTest, QuotedFieldsKeepSeparatorsQuotesAndLineBreaks)
{
    const Read read = readAll(
        QStringLiteral("a,b,c,d\n\"x, y\",\"say \"\"hi\"\"\",\"two\nlines\",plain\n,\"\",z,\n").toUtf8());
    ASSERT_EQ(read.records.size(), 2);
    EXPECT_EQ(read.records.at(0),
              (QVariantList{QStringLiteral("x, y"), QStringLiteral("say \"hi\""),
                            QStringLiteral("two\nlines"), QStringLiteral("plain")}));
    // An unquoted empty field is NULL; a quoted one an empty text.
    const QVariantList &second = read.records.at(1);
    ASSERT_EQ(second.size(), 4);
    EXPECT_TRUE(second.at(0).isNull());
    EXPECT_FALSE(second.at(1).isNull());
    EXPECT_EQ(second.at(1).toString(), QString());
    EXPECT_TRUE(second.at(3).isNull());
}

TEST(CsvReaderTest, AQuoteLeftOpenNamesTheFileAndLine)
{
    try {
        readAll(QByteArrayLiteral("a,b\n1,2\n3,\"open\n"));
        FAIL() << "an open quote was accepted";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("t.csv"))) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("سطر 3"))) << error.message().toStdString();
    }
}

} // namespace
} // namespace pension::import
