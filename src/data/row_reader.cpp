/*
 * Reads every row of a query into one flat, row-major vector of QVariant cells and returns the row
 * count. On SQLite, readSqliteRows takes the raw sqlite3 handle from the Qt driver, prepares the
 * statement, binds the values by position and steps through the rows, building each cell from the
 * column's storage type. RepeatedTexts lets a text equal to the previous row's text in the same
 * column reuse that row's QVariant. Other databases go through QSqlQuery in readRows, and library
 * failures become Error carrying SQLite's message.
 */
#include "data/row_reader.h"

#include "data/error.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <string>

namespace pension::data {

namespace {

sqlite3 *handleOf(const QSqlDatabase &connection)
{
    const QVariant handle = connection.driver()->handle();
    // The type name is checked before the QVariant's bytes are read as a sqlite3 pointer, so a
    // handle from another driver throws instead of being cast wrongly.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw Error(QStringLiteral("اتصال SQLite در دسترس نیست"));
    return *static_cast<sqlite3 *const *>(handle.constData());
}

Error sqliteError(sqlite3 *database)
{
    // Reads the connection's latest message, so it must be built right after the failing call,
    // before another call replaces it.
    return Error(QStringLiteral("خطای پایگاه داده: ") +
                 QString::fromUtf8(sqlite3_errmsg(database)));
}

void bind(sqlite3_stmt *statement, int position, const QVariant &value)
{
    int result = SQLITE_OK;
    // A null QVariant of any type binds as SQL NULL, so a null int is not bound as 0.
    switch (value.isNull() ? QMetaType::UnknownType : value.typeId()) {
    case QMetaType::UnknownType:
        result = sqlite3_bind_null(statement, position);
        break;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        // Bool binds as 0 or 1, and UInt fits in 64 bits without loss.
        result = sqlite3_bind_int64(statement, position, value.toLongLong());
        break;
    case QMetaType::Double:
        result = sqlite3_bind_double(statement, position, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which it needs because `bytes` ends with
        // this case.
        result = sqlite3_bind_blob64(statement, position, bytes.constData(),
                                     sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        // Every other type binds as its QString form in UTF-8.
        const QByteArray text = value.toString().toUtf8();
        result = sqlite3_bind_text64(statement, position, text.constData(),
                                     sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
    if (result != SQLITE_OK)
        throw sqliteError(sqlite3_db_handle(statement));
}

// A text repeated from the row before in the same column (a city, a status, a date) shares that
// row's string: no second decoding nor allocation, and a register's rows take less memory.
class RepeatedTexts {
public:
    explicit RepeatedTexts(int columns) : m_bytes(size_t(columns)), m_texts(size_t(columns)) {}

    const QVariant &text(int column, const char *bytes, int size)
    {
        std::string &previous = m_bytes[size_t(column)];
        QVariant &shared = m_texts[size_t(column)];
        // Raw bytes are compared, so a match skips decoding entirely. The isValid test catches the
        // first row, where an empty stored string would otherwise match an empty cell. For a
        // column holding "Tehran", "Tehran", "Qom", only two decodings happen.
        if (!shared.isValid() || previous.size() != size_t(size) ||
            std::memcmp(previous.data(), bytes, size_t(size)) != 0) {
            previous.assign(bytes, size_t(size));
            shared = QVariant(QString::fromUtf8(bytes, size));
        }
        return shared;
    }

private:
    std::vector<std::string> m_bytes;
    std::vector<QVariant> m_texts;
};

// Made in its place at the end of `cells`: a register has millions.
void appendCell(std::vector<QVariant> &cells, sqlite3_stmt *statement, int column,
                RepeatedTexts &texts)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        cells.emplace_back(qlonglong(sqlite3_column_int64(statement, column)));
        return;
    case SQLITE_FLOAT:
        cells.emplace_back(sqlite3_column_double(statement, column));
        return;
    case SQLITE_NULL:
        cells.emplace_back(QMetaType::fromType<QString>());
        return;
    case SQLITE_BLOB: {
        // The pointer is fetched before the byte count, as SQLite asks for. A zero-length blob
        // gives a null pointer with size 0, which becomes an empty QByteArray.
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, column));
        cells.emplace_back(QByteArray(bytes, sqlite3_column_bytes(statement, column)));
        return;
    }
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        // The byte count excludes the terminator, and the QVariant is copied into `cells`, sharing
        // the stored string.
        cells.push_back(texts.text(column, text, sqlite3_column_bytes(statement, column)));
    }
    }
}

} // namespace

int readSqliteRows(const QSqlDatabase &connection, const QString &sql, const QVariantList &values,
                   int columns, std::vector<QVariant> &cells)
{
    sqlite3 *database = handleOf(connection);
    sqlite3_stmt *prepared = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(database, text.constData(), int(text.size()), &prepared, nullptr) !=
        SQLITE_OK)
        throw sqliteError(database);
    // Finalizes the statement on every exit, including a throw from bind or step.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(prepared,
                                                                           sqlite3_finalize);
    for (int i = 0; i < values.size(); ++i)
        bind(prepared, i + 1, values.at(i));
    int rows = 0;
    int step = SQLITE_OK;
    RepeatedTexts texts(columns);
    while ((step = sqlite3_step(prepared)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c)
            appendCell(cells, prepared, c, texts);
        ++rows;
    }
    // Any result other than DONE, such as a busy database, throws. Cells appended for earlier rows
    // stay in `cells`.
    if (step != SQLITE_DONE)
        throw sqliteError(database);
    return rows;
}

int readRows(Database &database, const QString &sql, const QVariantList &values, int columns,
             std::vector<QVariant> &cells)
{
    if (database.dialect().kind() == Dialect::Kind::Sqlite)
        return readSqliteRows(database.connection(), sql, values, columns, cells);
    QSqlQuery query = database.exec(sql, values);
    int rows = 0;
    while (query.next()) {
        for (int c = 0; c < columns; ++c)
            cells.push_back(query.value(c));
        ++rows;
    }
    return rows;
}

} // namespace pension::data
