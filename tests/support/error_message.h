#pragma once

#include "data/error.h"

#include <QString>
#include <functional>

namespace pension::testing {

// The message of the Error `action` throws; empty when it throws none.
inline QString messageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Error &error) {
        return error.message();
    }
    return {};
}

} // namespace pension::testing
