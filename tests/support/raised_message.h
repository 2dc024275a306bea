#pragma once

#include "core/exception.h"

#include <string>

/// The message of the IException that `action` raises; "nothing raised" if it raises none.
template <class Action>
std::string raisedMessage(const Action& action)
{
    try {
        action();
    } catch (const IException& error) {
        return error.message().toStdString();
    }
    return "nothing raised";
}
