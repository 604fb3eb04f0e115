#pragma once

#include "session/session.h"

class QWidget;

namespace pension::data {
class ScreenPrompts;
}

namespace pension::app {

// Asks for the management password before a guarded command ("رمز عبور را وارد کنید" /
// ": رمز عبور"). True only for the right password; a wrong one is refused with
// "رمز عبور اشتباه میباشد", and while none is set the user is told where it is set. Cancelling
// the box says nothing.
bool confirmManagementPassword(Session &session, data::ScreenPrompts &prompts, QWidget *parent);

// An administrator sets the management password: typed twice, stored as a hash. Anyone else, an
// empty password or a repeat that differs is refused and nothing changes.
bool setManagementPassword(Session &session, data::ScreenPrompts &prompts, QWidget *parent);

} // namespace pension::app
