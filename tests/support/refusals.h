#pragma once

#include "support/script_steps.h"

#include <gmock/gmock.h>

/// A call that a script makes with a wrong argument, the start of the message that its `try`/`catch` sees, and an
/// expression of the state that the call must leave as it was.
struct Refusal
{
    QString code;
    std::string message;
    QString state = "0";
};

/// Runs each call inside a `try`/`catch` that goes on after it, and compares what the catch saw and whether the state
/// stayed the same.
inline void expectRefusals(const std::vector<Refusal>& refusals)
{
    for (const auto& [code, message, state] : refusals) {
        const std::string outcome = scriptOutcome(QString("(() => { const before = JSON.stringify(%2);"
                                                          " let seen = 'nothing was thrown';"
                                                          " try { %1 } catch (e) { seen = e.message }"
                                                          " return seen + (JSON.stringify(%2) === before ?"
                                                          " ' | unchanged' : ' | changed') })()")
                                                      .arg(code, state));
        EXPECT_THAT(outcome, testing::StartsWith(message)) << "in: " << code.toStdString();
        EXPECT_THAT(outcome, testing::EndsWith(" | unchanged")) << "in: " << code.toStdString();
    }
}
