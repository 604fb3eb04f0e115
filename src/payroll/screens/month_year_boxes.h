#pragma once

#include "data/database.h"

#include <QWidget>
#include <optional>

class QComboBox;

namespace pension::app {

// A month and year a monthly screen works on, checked: month 1–12, a working year.
struct MonthYear {
    int month = 0;
    QString year;
};

// The month and year boxes of the monthly screens: "ماه : " offers "1" … "12", "سال :" the years
// whose organisation record exists, the working year first chosen; a year may be typed.
class MonthYearBoxes : public QWidget {
    Q_OBJECT

public:
    enum class MonthTyping { PickOnly, Free };

    MonthYearBoxes(data::Database &database, const QString &workingYear, MonthTyping typing,
                   QWidget *parent = nullptr);

    QComboBox *monthBox() const { return m_month; }
    QComboBox *yearBox() const { return m_year; }

    // The boxes' month and year once both hold valid values; nullopt while either is empty or
    // not valid (a typed "13" or "97").
    std::optional<MonthYear> selection() const;
    // The selection, or Error "لطفآ ماه و سال را انتخاب کنید" (or the screen's own wording).
    MonthYear requireSelection(
        const QString &message = QStringLiteral("لطفآ ماه و سال را انتخاب کنید")) const;

    void setSelection(const MonthYear &selection);
    // Empties the month box and gives it the focus, as a monthly screen does on every showing.
    void clearMonth();
    // Keeps the chosen month and year for the rest of the run under `key`: boxes made later with
    // the same key start with them, as a dialog that keeps its values between openings.
    void remember(const QString &key);

Q_SIGNALS:
    // Either box changed; the screen reloads when `selection()` holds a value.
    void changed();

private:
    QComboBox *m_month;
    QComboBox *m_year;
};

} // namespace pension::app
