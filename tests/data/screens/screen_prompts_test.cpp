#include "data/screens/screen_prompts.h"

#include <QString>
#include <gtest/gtest.h>

namespace pension::data {
namespace {

TEST(ScreenPromptsTest, ABoxShowsPersianDigitsAndPathsLeftToRight)
{
    const QString isolate(QChar(0x2066));
    const QString popIsolate(QChar(0x2069));
    const struct {
        QString message, shown;
    } cases[] = {
        {QStringLiteral("12 فیش حقوقی در فایل نوشته شد"),
         QStringLiteral("۱۲ فیش حقوقی در فایل نوشته شد")},
        {QStringLiteral("پشتیبان در فایل «/home/ali/office_1397.backup» نوشته شد؛ زمان: 1 ثانیه"),
         QStringLiteral("پشتیبان در فایل «") + isolate +
             QStringLiteral("/home/ali/office_1397.backup") + popIsolate +
             QStringLiteral("» نوشته شد؛ زمان: ۱ ثانیه")},
        {QStringLiteral("فایل «C:\\out\\Mah_5.xls» و «/tmp/b» 2"),
         QStringLiteral("فایل «") + isolate + QStringLiteral("C:\\out\\Mah_5.xls") + popIsolate +
             QStringLiteral("» و «") + isolate + QStringLiteral("/tmp/b") + popIsolate +
             QStringLiteral("» ۲")},
        // A name in «» that is no path is text like the rest.
        {QStringLiteral("سند «13» وجود دارد"), QStringLiteral("سند «۱۳» وجود دارد")},
        // The old boxes broke a line with a run of spaces; the box wraps one sentence instead,
        // and a path keeps its own.
        {QStringLiteral("اطمینان دارد ؟") + QString(33, u' ') + QStringLiteral("در صورت تائید"),
         QStringLiteral("اطمینان دارد ؟ در صورت تائید")},
        {QStringLiteral("«/tmp/a  b»   1"),
         QStringLiteral("«") + isolate + QStringLiteral("/tmp/a  b") + popIsolate +
             QStringLiteral("» ۱")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScreenPrompts::shown(c.message).toStdString(), c.shown.toStdString());
}

} // namespace
} // namespace pension::data
