#pragma once

#include "data/date_check.h"
#include "data/record_set.h"
#include "data/screens/record_table_model.h"
#include "session/session.h"

#include <QDialog>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QHBoxLayout;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QVBoxLayout;

namespace pension::app {
class WaitDialog;
}

namespace pension::data {

class ScreenPrompts;

/* How to add a record screen
 *
 * 1. Derive a class named after its role (`CitiesScreen`) from RecordScreen, in the subsystem's
 *    screens/ folder; its constructor takes (app::Session &, QWidget *parent) and passes them on.
 * 2. In that constructor declare:
 *    - first the table: setPlainTable("shahr"), or setYearlyTable("moshakhasat_ashkhas") for a
 *      table of the working year (the name is formed again each time the screen is shown); the
 *      boxes take their maximum length and width from its columns;
 *    - the grid: setGridColumns({{"cod", "كد"}, ...}), GridColumn::Display::Money for "#,";
 *    - the bound boxes, in screen order: addField({column, caption, FieldKind::...}); the Enter
 *      chain follows that order unless setEnterChain() names another; a Date field names its
 *      DateCheck, a Persian text field sets `persian`;
 *    - the filter terms in their fixed order: addFilterTerm({prefix, caption, FilterKind::...});
 *    - the sort: setDefaultSort("cod"), then addSortCommand() items and/or enableTitleClickSort();
 *    - on registers, enableGridEnterMoves() for Enter moving through the grid's cells;
 *    - extra commands: addCommand(caption, key, action);
 *    - the report: setReport(action) for F12 (without one, F12 stays disabled).
 * 3. Override validateBeforeStore() to check or complete the row before it is stored: the typed
 *    values are already in records(); throw pension::Error with the user's message to refuse.
 *    Override countText() where the counter reads differently (registers: "<n> رکورد").
 *    A list with rules of its own for new rows, edits and storing (a proposed code, a rename
 *    carried into other tables) overrides appendRow(), editCurrentRow() and storeRow().
 * 4. Open it modally: `CitiesScreen(session, this).exec()`.
 * A list holding no pensioners' data (cities, banks) calls setHoldsNoPeople(): it opens without
 * the read right.
 * States, keys, rights (insert for F5 and F6, delete for F7, read to open and print), the counter,
 * the filter panel, the delete confirmation, the date check and the wait dialog come from here; a
 * screen does not repeat them. Every box goes through ScreenPrompts: a test hands the screen its
 * own (setPrompts) to answer them.
 */

enum class FieldKind {
    Text,
    Number, // whole number; Persian digits accepted
    Money,  // "#," display, thousands separators accepted
    Date,   // Solar Hijri yyyy/mm/dd in a mask, warned on Enter, refused on store unless a real day
    Choice, // one of `choices`
    Flag,   // "True" / "False"
};

struct Field {
    QString column;
    QString caption;
    FieldKind kind = FieldKind::Text;
    const DateCheck *dateCheck = nullptr; // Date: the check run on Enter
    QStringList choices = {};             // Choice: the items offered
    bool persian = false;                 // entering the box switches to the Persian keyboard
    // Text: a warning for what was typed (digits as ASCII), run on Enter like the date check;
    // nothing when it passes. It never blocks the store.
    std::function<std::optional<QString>(const QString &typed)> typedCheck = {};
};

// How a filter box's text is appended to its prefix.
enum class FilterKind {
    Contains,     // '*text*', quotes inside doubled
    EqualsText,   // 'text', quotes inside doubled (a national code keeps its leading zeros)
    EqualsNumber, // its digits only, unquoted; no term without a digit
};

struct FilterTerm {
    QString prefix; // the fragment as held, e.g. "shahr like "
    QString caption;
    FilterKind kind = FilterKind::Contains;
};

// Builds the filter string from the terms and the texts typed in their boxes, in term order;
// empty texts are skipped.
QString buildFilterString(const QList<FilterTerm> &terms, const QStringList &texts);

// The rights every record screen enforces; the maintenance sign-in has them all. Editing an
// existing row needs the same right as adding one: user_pas has no edit right of its own.
// Without the read right no screen showing pensioners' data opens and nothing is printed.
bool mayInsert(const app::SignedInUser &user);
bool mayDelete(const app::SignedInUser &user);
bool mayRead(const app::SignedInUser &user);
inline const QString insertRefused = QStringLiteral("شما اجازه ثبت رکورد جديد را نداريد");
inline const QString editRefused = QStringLiteral("شما اجازه ويرايش رکورد را نداريد");
inline const QString deleteRefused = QStringLiteral("شما اجازه حذف رکورد را نداريد");
inline const QString readRefused = QStringLiteral("شما اجازه مشاهده اطلاعات را نداريد");
// Every delete, of a record or of a row under it, asks this first: false, with the refusal said,
// when the user may not delete.
bool checkDeleteRight(const app::SignedInUser &user, ScreenPrompts &prompts, QWidget *parent);
// The same for a new or an edited row (`refusal`: insertRefused or editRefused) and for opening
// or printing pensioners' data.
bool checkInsertRight(const app::SignedInUser &user, ScreenPrompts &prompts, QWidget *parent,
                      const QString &refusal);
bool checkReadRight(const app::SignedInUser &user, ScreenPrompts &prompts, QWidget *parent);
// The window's close box while a row is being typed asks this first.
inline const QString dropEditQuestion =
    QStringLiteral("رکورد در حال ويرايش ثبت نشده است؛ آیا از ویرایش آن صرف نظر شود؟");

// The shared behaviour of every list and register screen: a grid over the main data set, boxes
// bound to its current row, the command and confirm bars with their keys, the filter panel and
// the record counter.
class RecordScreen : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Browse, Edit, Search };
    enum class Pending { None, New, Edit, Search };

    ~RecordScreen() override;

    Mode mode() const { return m_mode; }
    // Keeps its last value after the confirm bar closes.
    Pending pendingCommand() const { return m_pending; }
    bool commandBarShown() const { return m_mode == Mode::Browse; }
    // The main data set; open only while the screen is shown.
    RecordSet &records() const { return *m_records; }
    // False as well when the screen refused to open (no data set then).
    bool recordsOpen() const { return m_records && m_records->isOpen(); }
    const QString &filterString() const { return m_filterString; }
    QWidget *box(const QString &column) const;
    QLineEdit *filterBox(int term) const { return m_filterBoxes.at(term); }
    // What the record counter shows.
    QString counterText() const;

    void setPrompts(ScreenPrompts &prompts) { m_prompts = &prompts; }

    // Esc in the browse state and closing the window: discard a pending row, close the data set.
    // The close box asks first while a row is being typed; No keeps the edit.
    void reject() override;

protected:
    RecordScreen(app::Session &session, QWidget *parent);

    void setPlainTable(const QString &name);
    // A list that holds no pensioners' data (cities, banks): it opens without the read right.
    void setHoldsNoPeople() { m_holdsPeople = false; }
    void setYearlyTable(const QString &base);
    void setGridColumns(QList<GridColumn> columns);
    QWidget *addField(const Field &field);
    // The boxes added next stand in a new column beside the last (a register's many fields).
    void startFieldColumn(QFormLayout *column = nullptr);
    // The boxes added next stand on a new page of their own, titled `caption`; the first call
    // comes before any box and names the page of those to come.
    void startFieldPage(const QString &caption);
    // The boxes with their columns and pages, as one.
    QWidget *fieldsArea() const;
    // Gives the focus to one of the boxes, showing its page.
    void focusBox(QWidget *box);
    // A panel of the screen's own under its boxes (a register's dependants).
    void addSidePanel(QWidget *panel);
    void setEnterChain(const QStringList &columns);
    QLineEdit *addFilterTerm(const FilterTerm &term);
    void setDefaultSort(const QString &sort);
    void addSortCommand(const QString &caption, const QString &sort);
    void enableTitleClickSort();
    // Enter in the grid moves to the next column, from the last column to the first of the next
    // row; Shift+Enter moves back the same way (the registers' grids).
    void enableGridEnterMoves();
    // A command of the command bar: its button comes before exit, its key works in the browse
    // state only.
    void addCommand(const QString &caption, const QKeySequence &key, std::function<void()> action);
    void setReport(std::function<void()> report);
    // Rows read from the table are narrowed in SQL by this filter, which the filter panel and a
    // cancelled edit never lift (the one person a screen is opened for).
    void setNarrowing(const QString &narrowing) { m_narrowing = narrowing; }
    // The confirm bar's captions in the search state, when they are not "انتخاب ركورد" and
    // " Escانصراف" (F2 and Esc stay their keys).
    void setSearchCaptions(const QString &select, const QString &leave);
    // The grid paints a row on this colour where it gives one.
    void setRowBackground(RecordTableModel::RowBackground background);

    // Checks and completes the typed row (in records()) before it is stored; throw Error to refuse.
    virtual void validateBeforeStore() {}
    // F5 and F6 start the pending row through these; F2 stores it (after validateBeforeStore)
    // through storeRow. A refused store may start the row over: the boxes show what it then holds.
    virtual void appendRow();
    virtual void editCurrentRow();
    virtual void storeRow();
    // F7, once confirmed.
    virtual void removeRow();
    // After the state changed, before the focus moves (a register hides its panels to search).
    virtual void modeEntered(Mode mode) { Q_UNUSED(mode); }
    // The record counter for `count` rows; registers show "<n> رکورد".
    virtual QString countText(int count) const;

    app::Session &session() const { return m_session; }
    QTableView *grid() const { return m_grid; }
    ScreenPrompts &prompts() const { return *m_prompts; }
    void switchKeyboard() const;
    // Runs `work`, reporting a refusal or the data layer's failure; false when it failed.
    bool attempt(const std::function<void()> &work);

    // The typed boxes into the pending row (throws Error for a value that does not fit), and the
    // current row back into the boxes.
    void writeBoxes();
    void loadBoxes();

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Bound {
        Field field;
        QWidget *box;
        int width = 0; // characters a text column holds; 0 for other columns
        bool digitsShown = true; // a number or a date in Persian digits; a text as stored
    };

    QAction *addKeyAction(const QKeySequence &key, void (RecordScreen::*command)());
    QPushButton *addBarButton(QHBoxLayout *bar, const QString &caption, QAction *action,
                              int at = -1);
    // The data set is open and the given bar is the one shown.
    bool ready(bool commandBar) const;
    void openRecords();
    void connectRecords();

    // Commands.
    void print();
    void search();
    void editRow();
    void newRow();
    void deleteRow();
    void store();
    void escape();

    void startEditing(Pending pending, const QString &refusal, void (RecordScreen::*start)());
    void enterMode(Mode mode);
    void cancel();
    void select();
    void storeEdit();
    void applyFilter();
    void clearFilter();
    void sortByTitle(int section);
    void followPosition(int row);
    void updateCounter();
    void showValue(const Bound &bound, const QVariant &value);
    QVariant typedValue(const Bound &bound) const;
    // A typed date must name a day of the calendar (or be the placeholder its box allows).
    void requireDate(const Bound &bound, const QString &typed) const;
    static void placeDateCursor(QLineEdit &box, Qt::FocusReason reason);
    void enterPressed(QWidget *box);
    void checkTyped(const Bound &bound);
    const Bound *boundOf(const QObject *box) const;
    const TableDef &tableDef() const;
    app::WaitDialog &waitDialog();

    app::Session &m_session;
    ScreenPrompts *m_prompts;
    QString m_table;
    bool m_yearly = false;
    QList<GridColumn> m_gridColumns;
    QList<Bound> m_fields;
    QList<QWidget *> m_enterChain;
    QList<FilterTerm> m_filterTerms;
    QList<QLineEdit *> m_filterBoxes;
    QString m_defaultSort;
    bool m_descendingNext = false; // the title-click sort flag
    bool m_gridEnterMoves = false;
    bool m_holdsPeople = true;
    std::function<void()> m_report;
    QString m_narrowing;
    RecordTableModel::RowBackground m_rowBackground;

    std::unique_ptr<RecordSet> m_records;
    RecordTableModel *m_model = nullptr;
    Mode m_mode = Mode::Browse;
    Pending m_pending = Pending::None;
    QString m_filterString;
    QVariant m_returnTo; // the row's ID when a search or a new row began

    QTableView *m_grid;
    QWidget *m_fieldsPanel; // where the boxes added next go
    QTabWidget *m_fieldPages = nullptr;
    QFormLayout *m_fieldsLayout;
    QVBoxLayout *m_side;
    QGroupBox *m_filterPanel;
    QFormLayout *m_filterLayout;
    QLabel *m_counter;
    QWidget *m_commandBar;
    QHBoxLayout *m_commandLayout;
    QPushButton *m_exitButton;
    QWidget *m_confirmBar;
    QPushButton *m_storeButton;
    QPushButton *m_cancelButton;
    QString m_selectCaption = QStringLiteral("انتخاب ركورد");
    QString m_leaveCaption = QStringLiteral(" Escانصراف");
    QAction *m_printAction;
    app::WaitDialog *m_waitDialog = nullptr;
};

} // namespace pension::data
