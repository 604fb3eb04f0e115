#pragma once

#include "data/record_set.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QAbstractItemView;
class QTableView;

namespace pension::data {

// One grid column over a column of the record set.
struct GridColumn {
    enum class Display {
        Plain,
        Money,  // "#," thousands separators
        MoneyOrBlank, // "#,", a zero shown as an empty cell
        Secret, // shows only whether a value is set; the editor starts empty
    };

    QString column;
    QString caption;
    Display display = Display::Plain;
    // Turns a value typed into the grid into the value stored (a password into its hash).
    std::function<QVariant(const QVariant &)> toStored = {};
};

// The rows of a record set as a grid: striped rows, black text, money in "#,", the digits of
// numbers and dates in the Persian style (the edit role keeps the stored value). The model follows
// the record set's signals; typing into an editable grid puts the current row in edit mode.
class RecordTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The colour a row is painted on instead of its stripe; nothing keeps the stripe.
    using RowBackground = std::function<std::optional<QColor>(const RecordSet &records, int row)>;

    RecordTableModel(RecordSet &records, QList<GridColumn> columns, QObject *parent = nullptr);

    void setEditable(bool editable) { m_editable = editable; }
    void setRowBackground(RowBackground background) { m_rowBackground = std::move(background); }
    const GridColumn &gridColumn(int section) const { return m_columns.at(section); }
    int sectionOf(const QString &column) const; // -1 when the grid does not show it
    // How many characters a section must show whole: a short text of the schema (a code, an
    // account or a telephone number) all of its width; 0 for the others, sized to what they hold.
    int wholeCharacters(int section) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A value the record set refuses is reported through refused(), never thrown into the view.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void refused(const QString &message);

private:
    QVariant display(const GridColumn &column, bool digitsShown, const QVariant &value) const;
    void resetRows();
    void refreshRow(int row);

    RecordSet &m_records;
    QList<GridColumn> m_columns;
    QList<int> m_tableColumns; // index of each grid column in the record set's table
    QList<bool> m_digitsShown; // numbers and dates in Persian digits; texts as stored
    bool m_editable = false;
    RowBackground m_rowBackground;
};

// The look every record grid shares: whole-row selection, read-only cells, the selected cell
// #80FF80 with black text, the last column stretched over the width left.
void styleRecordGrid(QTableView &view);

// Shows `model` in `view` and deletes the model and selection model shown before, so the record
// set behind the old model may go once this returns. The columns are fitted to the new rows.
void replaceGridModel(QTableView &view, RecordTableModel *model);

// Lets the cells of `view` open for typing (a double click, F2 or any key) or keeps them shut.
void allowCellEditing(QAbstractItemView &view, bool editable);

// Before any command acts on a grid's rows: the cell being typed into is written to the model
// (which may refuse it), so nothing typed is lost to a click elsewhere.
void commitOpenEditor(QAbstractItemView &view);

// Enter in a register's grid: the next shown cell, from the last column to the first of the next
// row; backwards from the first column to the last of the previous row.
void moveToNextCell(QTableView &view, bool backwards);

// Sizes the columns to their content (called when rows are read, not while they are filtered, so
// the columns stay put as the user types).
void fitGridColumns(QTableView &view);

} // namespace pension::data
