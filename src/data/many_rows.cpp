/*
 * Keeps one process-wide hook in a function-local static; beforeManyRows calls it only after one
 * is installed.
 */
#include "data/many_rows.h"

namespace pension::data {

namespace {

BeforeManyRows &hook()
{
    static BeforeManyRows installed;
    return installed;
}

} // namespace

void setBeforeManyRows(BeforeManyRows hook)
{
    pension::data::hook() = std::move(hook);
}

void beforeManyRows(Database &database)
{
    if (hook())
        hook()(database);
}

} // namespace pension::data
