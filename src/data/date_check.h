#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace pension::data {

// The warning check of a Solar Hijri date box ("yyyy/mm/dd"). It reads only the last eight
// characters and compares them as texts, ordinally, so "1396/2/15" is judged on "396/2/15"; only
// Esfand 30 is judged on the whole date, by the leap years of the official calendar. The first
// failure is the only warning; the check never blocks storing.
class DateCheck {
public:
    // lowestYear: the smallest two-digit year tail the box accepts.
    // placeholderExempts: the box may hold "0000/00/00" for a date not known yet.
    constexpr DateCheck(QStringView lowestYear, bool placeholderExempts)
        : m_lowestYear(lowestYear), m_placeholderExempts(placeholderExempts)
    {
    }

    // The warning text exactly as shown to the user, or nothing when the date passes.
    std::optional<QString> warning(QStringView text) const;
    // The box may hold "0000/00/00" for a date not known yet.
    bool exemptsPlaceholder() const { return m_placeholderExempts; }

    static const DateCheck retireeDates;   // birth and retirement dates of the retiree register
    static const DateCheck movazafinDates; // birth and retirement dates of the movazafin register
    static const DateCheck loanDate;
    static const DateCheck shareDate;

private:
    QStringView m_lowestYear;
    bool m_placeholderExempts;
};

inline constexpr DateCheck DateCheck::retireeDates{u"10", true};
inline constexpr DateCheck DateCheck::movazafinDates{u"01", true};
inline constexpr DateCheck DateCheck::loanDate{u"88", false};
inline constexpr DateCheck DateCheck::shareDate{u"88", false};

} // namespace pension::data
