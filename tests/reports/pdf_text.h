#pragma once

#include <QString>

namespace pension::testing {

// The report engine draws text, which needs the GUI library's application; made once, off screen.
void ensureGuiApplication();

// The text pdftotext extracts from a PDF (all pages, or only `page`), layout kept, each word in
// comparisonForm with letters in their plain forms.
QString pdfText(const QString &path, int page = 0);

// Whether one line of a PDF's text holds each of the words (split at blanks), in any order, as
// right-to-left text comes out of pdftotext.
bool printedOnOneLine(const QString &pdfText, const QString &words);

// "Pages:" of pdfinfo.
int pdfPageCount(const QString &path);

// What a PDF reader says is wrong with the file (pdfinfo's error output); empty for a sound file.
QString pdfComplaints(const QString &path);

// "Page size:" of pdfinfo in millimetres, rounded.
QString pdfPageSizeMm(const QString &path);

} // namespace pension::testing
