#pragma once

#include "data/database.h"

#include <functional>

namespace pension::data {

// What runs right before an operation that rewrites many rows, outside its transaction: the
// application installs its automatic backup of the embedded database here. Empty by default.
using BeforeManyRows = std::function<void(Database &)>;
void setBeforeManyRows(BeforeManyRows hook);
void beforeManyRows(Database &database);

} // namespace pension::data
