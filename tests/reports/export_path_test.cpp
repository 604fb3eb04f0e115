/*
 * Checks the two export-path helpers. proposedExportPath builds a file path from a folder, a kind
 * word, a year, a month and an extension. withExportWord swaps the kind word in a path already
 * chosen.
 */
#include "reports/export_path.h"

#include <gtest/gtest.h>

namespace pension::reports {
namespace {

TEST(ExportPath, TheProposedNameFollowsTheFolderWithOneSeparator)
{
    // The three folders differ only in their ending. Each must give exactly one slash before the
    // name, so a trailing slash is not doubled and the root gives "/" followed by the name.
    const struct {
        const char *folder;
        const char *expected;
    } cases[] = {
        {"/home/office/out", "/home/office/out/ریز_اقصاط_sal_1397_Mah_5.txt"},
        {"/home/office/out/", "/home/office/out/ریز_اقصاط_sal_1397_Mah_5.txt"},
        {"/", "/ریز_اقصاط_sal_1397_Mah_5.txt"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(proposedExportPath(QString::fromUtf8(c.folder), QStringLiteral("ریز_اقصاط"),
                                     QStringLiteral("1397"), QStringLiteral("5"),
                                     QStringLiteral(".txt")),
                  QString::fromUtf8(c.expected))
            << c.folder;
}

TEST(ExportPath, AChangeOfKindSwapsTheWordInTheFileNameOnly)
{
    const QStringList words{QStringLiteral("مزایا_کسور"), QStringLiteral("ریز_اقصاط"),
                            QStringLiteral("افراد_تحت_تکفل")};
    // The folder holds the old word as well, yet only the copy in the file name is replaced.
    EXPECT_EQ(withExportWord(QStringLiteral("/out/مزایا_کسور/مزایا_کسور_sal_1397_Mah_5.txt"),
                             words, QStringLiteral("افراد_تحت_تکفل")),
              QStringLiteral("/out/مزایا_کسور/افراد_تحت_تکفل_sal_1397_Mah_5.txt"));
    // A name typed by hand without a kind word stays as typed.
    EXPECT_EQ(withExportWord(QStringLiteral("/out/bank.txt"), words, QStringLiteral("ریز_اقصاط")),
              QStringLiteral("/out/bank.txt"));
}

} // namespace
} // namespace pension::reports
