/*
 * Builds a pair of combo boxes for month and year, turns their text into a checked MonthYear, and
 * can carry a choice over to later boxes through one table shared by the whole run. The boxes show
 * display digits, and selection() converts back to Latin digits before matching, so typed text in
 * either digit set is read. A text change in either box emits changed(), which remember() also
 * uses to store each valid choice.
 */
#include "payroll/screens/month_year_boxes.h"

#include "data/digits.h"
#include "data/error.h"
#include "data/persian_text.h"
#include "session/working_year.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QRegularExpression>

namespace pension::app {

namespace {

// Created on first use and kept for the rest of the run. Entries outlive the boxes that wrote
// them, and writing a key again replaces its earlier choice.
QHash<QString, MonthYear> &remembered()
{
    static QHash<QString, MonthYear> selections;
    return selections;
}

} // namespace

MonthYearBoxes::MonthYearBoxes(data::Database &database, const QString &workingYear,
                               MonthTyping typing, QWidget *parent)
    : QWidget(parent), m_month(new QComboBox(this)), m_year(new QComboBox(this))
{
    // Item index i holds month i + 1; setSelection relies on this offset.
    for (int month = 1; month <= 12; ++month)
        m_month->addItem(data::displayDigits(QString::number(month)));
    m_month->setMaxVisibleItems(12);
    // With PickOnly the month can only be picked from the list, while the year box below accepts
    // typing.
    m_month->setEditable(typing == MonthTyping::Free);
    m_year->setEditable(true);
    for (const QString &year : organisationYears(database))
        m_year->addItem(data::displayDigits(year));
    // The year box is editable, so this sets the text even when the working year is not among the
    // listed years.
    m_year->setCurrentText(data::displayDigits(workingYear));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("ماه : "), this));
    layout->addWidget(m_month);
    layout->addSpacing(12);
    layout->addWidget(new QLabel(QStringLiteral("سال :"), this));
    layout->addWidget(m_year);

    connect(m_month, &QComboBox::currentTextChanged, this, &MonthYearBoxes::changed);
    connect(m_year, &QComboBox::currentTextChanged, this, &MonthYearBoxes::changed);
}

std::optional<MonthYear> MonthYearBoxes::selection() const
{
    // Static, so each pattern is built once. The month takes one or two digits, so "07" and "7"
    // both read as 7, and the year needs exactly four.
    static const QRegularExpression monthDigits(QStringLiteral("^\\d{1,2}$"));
    static const QRegularExpression yearDigits(QStringLiteral("^\\d{4}$"));
    const QString month = data::latinDigits(m_month->currentText().trimmed());
    const QString year = data::latinDigits(m_year->currentText().trimmed());
    if (!monthDigits.match(month).hasMatch() || !yearDigits.match(year).hasMatch())
        return std::nullopt;
    const int number = month.toInt();
    // A two-digit match can still be out of range. For example, "13" passes the pattern and is
    // refused here.
    if (number < 1 || number > 12)
        return std::nullopt;
    return MonthYear{number, year};
}

MonthYear MonthYearBoxes::requireSelection(const QString &message) const
{
    if (const std::optional<MonthYear> chosen = selection())
        return *chosen;
    throw Error(message);
}

void MonthYearBoxes::setSelection(const MonthYear &selection)
{
    m_year->setCurrentText(data::displayDigits(selection.year));
    // Month 5 selects index 4. Each of these two calls can emit changed() on its own.
    m_month->setCurrentIndex(selection.month - 1);
}

void MonthYearBoxes::clearMonth()
{
    // Index -1 leaves no item chosen, and clearing the edit text empties what was typed into a
    // Free box. selection() then gives nullopt until a month is chosen again.
    m_month->setCurrentIndex(-1);
    m_month->clearEditText();
    m_month->setFocus();
}

void MonthYearBoxes::remember(const QString &key)
{
    // A kept choice is restored before the connection below exists, so restoring it does not write
    // it back.
    if (const auto kept = remembered().constFind(key); kept != remembered().constEnd())
        setSelection(*kept);
    // Only valid choices are stored. clearMonth leaves the last valid choice in the table.
    connect(this, &MonthYearBoxes::changed, this, [this, key] {
        if (const std::optional<MonthYear> chosen = selection())
            remembered().insert(key, *chosen);
    });
}

} // namespace pension::app
