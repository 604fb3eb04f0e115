/*
 * Builds the editing screen for one person's share plans on top of PlanScreen. The constructor
 * declares the grid columns, the edit fields and a title filter, then wires the type combo box to
 * two handlers. While the screen is in edit mode, the chosen type decides whether the initial
 * amount and total boxes are enabled and which boxes Enter walks through; leaving edit mode resets
 * those boxes' palettes. Appending a row draws a new plan identifier, and storing hands the record
 * set to saveShare.
 */
#include "payroll/screens/shares_screen.h"

#include "payroll/shares.h"

#include <QComboBox>
#include <QLineEdit>

namespace pension::payroll {

namespace {

// Column names of the share table that the grid and the fields bind to; the same names key box()
// lookups below.
const QString dateColumn = QStringLiteral("tarikh");
const QString typeColumn = QStringLiteral("noe_saham");
const QString titleColumn = QStringLiteral("onvan_vam");
const QString initialColumn = QStringLiteral("mablagh_vam");
const QString instalmentColumn = QStringLiteral("mablagh_ghest");
const QString totalColumn = QStringLiteral("mande_kol");
// The only two entries of the type combo box; applyTypeRule acts only when the current text equals
// one of them.
const QString sharesType = QStringLiteral("سهام");
const QString otherType = QStringLiteral("متفرقه");
// Set only for the Disabled colour group, so an amount box shows silver while closed and its
// normal base colour while open.
const QColor closedSilver(192, 192, 192);

} // namespace

SharesScreen::SharesScreen(app::Session &session, const PlanPerson &person, QWidget *parent)
    : PlanScreen(session, person, shareTables, QStringLiteral("سهام"), parent)
{
    using Display = data::GridColumn::Display;
    setGridColumns({{dateColumn, QStringLiteral("تاریخ")},
                    {typeColumn, QStringLiteral("نوع")},
                    {titleColumn, QStringLiteral("عنوان سهام")},
                    {initialColumn, QStringLiteral("مبلغ اولیه سهام"), Display::Money},
                    {instalmentColumn, QStringLiteral("مبلغ هر قسط"), Display::Money},
                    {totalColumn, QStringLiteral("جمع کلی سهام"), Display::Money}});
    addField(
        {dateColumn, QStringLiteral("تاریخ"), data::FieldKind::Date, &data::DateCheck::shareDate});
    // addField returns the created widget; the Choice field is kept as a combo box so the type
    // rule and both connections can read its text.
    m_type = static_cast<QComboBox *>(addField({.column = typeColumn,
                                                .caption = QStringLiteral("نوع"),
                                                .kind = data::FieldKind::Choice,
                                                .choices = {sharesType, otherType}}));
    addTitleField(QStringLiteral("عنوان سهام"));
    addField({initialColumn, QStringLiteral("مبلغ اولیه سهام"), data::FieldKind::Money});
    addField({instalmentColumn, QStringLiteral("مبلغ هر قسط"), data::FieldKind::Money});
    addField({totalColumn, QStringLiteral("جمع کلی سهام (تاکنون)"), data::FieldKind::Money});
    // saveShare overwrites mande_kol on every store, so the box only displays it.
    setReadOnly({totalColumn});
    setFocusColoured({dateColumn, initialColumn, instalmentColumn, typeColumn});
    addFilterTerm({QStringLiteral("onvan_vam like "), QStringLiteral("عنوان سهام"),
                   data::FilterKind::Contains});

    // Any change of the text, not only a user choice, reapplies the rule, but only while the
    // screen is in edit mode.
    connect(m_type, &QComboBox::currentTextChanged, this, [this] {
        if (mode() == Mode::Edit)
            applyTypeRule();
    });
    // activated is emitted only for a choice made by the user, so text set by code never clears
    // the initial amount.
    connect(m_type, &QComboBox::activated, this, &SharesScreen::typeChosen);
}

void SharesScreen::appendRow()
{
    // The identifier is read from the database first and written into the new row once the base
    // class has appended it.
    const qint64 identifier = nextShareIdentifier(session().database());
    PlanScreen::appendRow();
    records().setValue(QStringLiteral("shnase_vam"), identifier);
}

void SharesScreen::storeRow()
{
    saveShare(session().database(), records(), person().owner());
}

void SharesScreen::modeEntered(Mode mode)
{
    // The base class handles the mode change first. Outside edit mode the default palette drops
    // the silver that applyTypeRule set.
    PlanScreen::modeEntered(mode);
    if (mode == Mode::Edit)
        applyTypeRule();
    else
        for (const QString &column : {initialColumn, totalColumn})
            box(column)->setPalette(QPalette());
}

void SharesScreen::applyTypeRule()
{
    const QString type = m_type->currentText();
    // Any other text, an empty combo for instance, leaves the boxes and the Enter chain as they
    // were.
    if (type != sharesType && type != otherType)
        return;
    const bool open = type == sharesType;
    for (const QString &column : {initialColumn, totalColumn}) {
        QWidget *amount = box(column);
        amount->setEnabled(open);
        QPalette palette = amount->palette();
        palette.setColor(QPalette::Disabled, QPalette::Base, closedSilver);
        amount->setPalette(palette);
    }
    // For "سهام" Enter visits date, type, title, initial, instalment and total; for "متفرقه" it
    // skips the two disabled boxes and visits date, type, title and instalment.
    QStringList chain = {dateColumn, typeColumn, titleColumn};
    chain += open ? QStringList{initialColumn, instalmentColumn, totalColumn}
                  : QStringList{instalmentColumn};
    setEnterChain(chain);
}

// A plan switched to "متفرقه" has no initial amount: one left hidden in its box would still count
// in the total.
void SharesScreen::typeChosen()
{
    if (mode() == Mode::Edit && m_type->currentText() == otherType)
        static_cast<QLineEdit *>(box(initialColumn))->clear();
}

} // namespace pension::payroll
