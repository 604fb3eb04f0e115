#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace pension::data {

enum class ColumnType {
    Id,       // auto-incremented key
    Int,      // 32-bit whole number
    Dec,      // 64-bit whole number: money, ledger numbers, identifiers
    Text,     // Unicode text of at most `width` characters
    Blob,     // picture
    DateTime,
};

struct Column {
    QString name;
    ColumnType type = ColumnType::Text;
    int width = 0; // characters, for Text only
    bool isDate = false; // Text holding a Solar Hijri date "yyyy/mm/dd" (or nothing)
    // Text holding one of a few words a screen offers (a status, yes or no, a relation), which
    // the rules compare with sameText.
    bool isWord = false;

    // The national code of a register or a list row, kept as text.
    bool isNationalCode() const { return type == ColumnType::Text && name == u"cod_meli"; }
    bool isNumeric() const
    {
        return type == ColumnType::Id || type == ColumnType::Int || type == ColumnType::Dec;
    }
};

struct TableDef {
    QString name; // plain name, or the base name of a yearly table
    QList<Column> columns;

    const Column *column(QStringView name) const; // letter case ignored
    qsizetype indexOf(QStringView name) const;    // -1 when absent; letter case ignored
    QStringList columnNames() const;
};

// Bases of the tables that exist once per working year.
inline const QStringList &yearlyBases()
{
    static const QStringList bases{QStringLiteral("masolin"),
                                   QStringLiteral("moshakhasat_ashkhas"),
                                   QStringLiteral("moshakhasat_movazafin"),
                                   QStringLiteral("zir_form_movazafin"),
                                   QStringLiteral("farzandan"),
                                   QStringLiteral("Data_sabet")};
    return bases;
}

// Every table of the database, declared once.
class Schema {
public:
    static const Schema &instance();

    const QList<TableDef> &plainTables() const { return m_plain; }
    const QList<TableDef> &yearlyTables() const { return m_yearly; }

    // The declaration behind an actual table name: a plain table ("shahr") or a yearly one
    // ("moshakhasat_ashkhas_1397"). Throws Error for an unknown name or a malformed year.
    const TableDef &table(const QString &actualName) const;
    const TableDef &plainTable(const QString &name) const;
    const TableDef &yearlyTable(const QString &base) const;

private:
    Schema();
    QList<TableDef> m_plain;
    QList<TableDef> m_yearly;
};

// The history of changes, a plain table added to the old schema.
const QString &historyTableName();

// The working years an office can have; a year outside them is a typing error, never a year to
// create tables, lists or carry-overs for.
constexpr int firstWorkingYear = 1300;
constexpr int lastWorkingYear = 1499;

// True for exactly four ASCII digits naming a working year.
bool isValidYear(QStringView year);
// Throws Error with the user's message when the year is not a working year.
void requireValidYear(const QString &year);

// `base` + "_" + year; throws Error before anything else happens when the year is not a working
// year or the base is not a yearly table.
QString yearlyTableName(const QString &base, const QString &year);

} // namespace pension::data
