#pragma once

#include <QString>
#include <QStringList>

namespace pension::data {

// Persian (۰–۹) and Arabic-Indic (٠–٩) digits become ASCII digits; everything else is kept.
QString latinDigits(QStringView text);

// The form two texts are compared in, forgiving how Persian is typed on the office's keyboards:
// Latin digits; the Arabic yeh and kaf (ي ك) read as the Persian ones (ی ک); Arabic presentation
// forms read as their letters; a letter carrying a hamza read as the letter alone; spaces,
// zero-width non-joiners, tatweel and the short vowel, tanwin, shadda, sukun and hamza marks
// left out. So «پس انداز», «پسانداز» and «پس‌انداز» compare equal. Each UTF-16 unit folds on
// its own, into none, one or several units.
QString comparisonForm(QStringView text);

// Whether two texts read alike in comparisonForm. Every rule that reads a status or a yes/no
// text («فوت», «خیر», «غیر فعال») compares through it: old databases and imports pad such texts
// with blanks and type them on either keyboard.
bool sameText(QStringView a, QStringView b);
// The place among `choices` of the one `text` reads as by sameText; -1 for none.
qsizetype choiceIndex(const QStringList &choices, QStringView text);

} // namespace pension::data
