/*
 * Guards commands with the management password, and sets that password, through the screen
 * prompts. Each function runs its steps inside attempt and reports success through a flag the
 * lambda sets, so cancelling, a refusal or a thrown Error all return false.
 */
#include "session/screens/management_password_prompt.h"

#include "data/error.h"
#include "data/screens/screen_prompts.h"
#include "session/management_password.h"

namespace pension::app {

bool confirmManagementPassword(Session &session, data::ScreenPrompts &prompts, QWidget *parent)
{
    bool confirmed = false;
    prompts.attempt(parent, [&] {
        ManagementPassword password(session.database());
        if (!password.isSet()) {
            prompts.warn(parent, ManagementPassword::notSetMessage());
            return;
        }
        const std::optional<QString> typed = prompts.askPassword(
            parent, QStringLiteral("رمز عبور را وارد کنید"), QStringLiteral(": رمز عبور"));
        if (!typed)
            return;
        // Only this line can make the result true; the not-set and cancel paths return with it
        // still false.
        confirmed = password.verify(*typed);
        if (!confirmed)
            prompts.warn(parent, QStringLiteral("رمز عبور اشتباه میباشد"));
    });
    return confirmed;
}

bool setManagementPassword(Session &session, data::ScreenPrompts &prompts, QWidget *parent)
{
    const QString caption = QStringLiteral("رمز عبور مدیریت");
    bool set = false;
    prompts.attempt(parent, [&] {
        const std::optional<QString> typed =
            prompts.askPassword(parent, caption, QStringLiteral(": رمز عبور جديد"));
        if (!typed)
            return;
        const std::optional<QString> repeated =
            prompts.askPassword(parent, caption, QStringLiteral(": تکرار رمز عبور جديد"));
        if (!repeated)
            return;
        if (*typed != *repeated)
            throw Error(QStringLiteral("رمز عبور جديد با تکرار آن يکسان نيست"));
        // Both boxes must be answered and equal before anything is stored; set becomes true only
        // after the store returns without throwing.
        ManagementPassword(session.database()).set(session.user(), *typed);
        set = true;
        prompts.inform(parent, QStringLiteral("رمز عبور مدیریت تعیین شد"));
    });
    return set;
}

} // namespace pension::app
