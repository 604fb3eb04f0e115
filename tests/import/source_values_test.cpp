/*
 * Checks how columnValue turns a raw imported value into a column's type: a value that fits is
 * kept in ColumnValue::value, and one that does not leaves a non-empty problem text. The first
 * test runs a table of raw values against decimal, integer, sized text, dated text and id columns.
 * The second covers blob columns, which take raw bytes or a hexadecimal string written with a 0x
 * prefix.
 */
#include "import/source_values.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace pension::import {
namespace {

using data::Column;
using data::ColumnType;

TEST(SourceValuesTest, KeepsWhatFitsAndNamesWhatDoesNot)
{
    const Column amount{QStringLiteral("khales_hoghogh"), ColumnType::Dec};
    const Column count{QStringLiteral("tedad_olad"), ColumnType::Int};
    // A width of 5 lets the five-letter name through and refuses the seven-letter one below.
    const Column name{QStringLiteral("name"), ColumnType::Text, 5};
    // The cases show this column takes an empty string or a zero-padded year/month/day text, and
    // refuses an unpadded month or a day-first order.
    const Column born{QStringLiteral("t_tavalod"), ColumnType::Text, 12, true};
    const Column id{QStringLiteral("ID"), ColumnType::Id};
    const struct {
        Column column;
        QVariant raw;
        QVariant kept; // null when refused or NULL
        bool refused;
    } cases[] = {
        {amount, QStringLiteral("123456789012"), qint64(123456789012), false},
        {amount, QStringLiteral("-5"), qint64(-5), false},
        {amount, QStringLiteral("2500.0000"), qint64(2500), false},   // dec(18,0) as SQL Server writes it
        {amount, QVariant(2500.0), qint64(2500), false},
        {amount, QStringLiteral("2500.5"), {}, true},
        {amount, QStringLiteral("12ab"), {}, true},
        {amount, QStringLiteral("99999999999999999999"), {}, true}, // beyond 64 bits
        {count, QStringLiteral("3000000000"), {}, true},             // beyond 32 bits
        {count, QVariant(), {}, false},
        {name, QStringLiteral("رضایی"), QStringLiteral("رضایی"), false},
        {name, QStringLiteral("رضاییان"), {}, true},
        {born, QStringLiteral("1340/01/15"), QStringLiteral("1340/01/15"), false},
        {born, QStringLiteral(""), QStringLiteral(""), false},
        {born, QStringLiteral("1340/1/15"), {}, true},
        {born, QStringLiteral("15/01/1340"), {}, true},
        {id, QVariant(), {}, true},
    };
    for (const auto &c : cases) {
        const ColumnValue value = columnValue(c.raw, c.column);
        // Refusal is judged only by a non-empty problem text. The kept value is compared only for
        // accepted cases, so a refused case may leave any value behind.
        EXPECT_EQ(!value.problem.isEmpty(), c.refused)
            << c.column.name.toStdString() << " " << c.raw.toString().toStdString();
        if (!c.refused)
            EXPECT_EQ(value.value, c.kept) << c.column.name.toStdString() << " "
                                           << c.raw.toString().toStdString();
    }
}

TEST(SourceValuesTest, PicturesAreBytesOrTheHexadecimalOfAnExport)
{
    const Column picture{QStringLiteral("image"), ColumnType::Blob};
    EXPECT_EQ(columnValue(QStringLiteral("0xFF00a1"), picture).value.toByteArray(),
              QByteArray::fromHex("ff00a1"));
    EXPECT_EQ(columnValue(QByteArray("\x01\x02", 2), picture).value.toByteArray(),
              QByteArray("\x01\x02", 2));
    // A single hex digit makes no whole byte, so the text is refused rather than padded.
    EXPECT_FALSE(columnValue(QStringLiteral("0xF"), picture).problem.isEmpty());
    EXPECT_FALSE(columnValue(QStringLiteral("picture.jpg"), picture).problem.isEmpty());
}

} // namespace
} // namespace pension::import
