/*
 * Checks ExportPathBox against RecordingPrompts, which records warnings and questions and answers
 * folder requests from a queue. An empty path is refused with a warning. A chosen folder gets a
 * file name built from the word, year, month and extension. setWord swaps the word and keeps the
 * folder, and a root folder gets no doubled separator.
 */
#include "reports/screens/export_path_box.h"

#include "support/screen_testing.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace pension::reports {
namespace {

TEST(ExportPathBoxTest, AChosenFolderProposesTheMonthsFileAndTheKindSwapsItsWord)
{
    testing::ensureApplication();
    testing::RecordingPrompts prompts;
    ExportPathBox box(prompts, {QStringLiteral("بیمه_بازنشستگان"), QStringLiteral("بیمه_موظفین")},
                      QStringLiteral(".xls"));
    box.setMonth(QStringLiteral("1397"), QStringLiteral("5"));

    EXPECT_TRUE(box.requirePath().isEmpty());
    EXPECT_EQ(prompts.warnings, QStringList{QStringLiteral("لطفا مسير ايجاد فايل را مشخص کنيد")});

    // No folder is queued yet, so the prompt answers as if cancelled and the path stays empty.
    box.folderButton()->click(); // cancelled: nothing proposed
    EXPECT_TRUE(box.pathBox()->text().isEmpty());
    prompts.folders << QStringLiteral("/tmp/out");
    box.folderButton()->click();
    EXPECT_EQ(prompts.asked.last(), QStringLiteral("مسیر فایل را مشخص کنید"));
    EXPECT_EQ(box.requirePath(), QStringLiteral("/tmp/out/بیمه_بازنشستگان_sal_1397_Mah_5.xls"));

    box.setWord(QStringLiteral("بیمه_موظفین"));
    EXPECT_EQ(box.requirePath(), QStringLiteral("/tmp/out/بیمه_موظفین_sal_1397_Mah_5.xls"));
    prompts.folders << QStringLiteral("/");
    box.folderButton()->click();
    EXPECT_EQ(box.requirePath(), QStringLiteral("/بیمه_موظفین_sal_1397_Mah_5.xls"));
}

} // namespace
} // namespace pension::reports
