#pragma once

#include "core/exception.h"
#include "core/script/script_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

/// The value of a script as text, or "error: " and the message of what ended it. It needs an engine but no model.
inline std::string scriptOutcome(const QString& code)
{
    try {
        const ScriptResult result = ScriptRunner::evaluate(code);
        return (result.failed ? "error: " : "") + result.text().toStdString();
    } catch (const IException& error) {
        return "error: " + error.message().toStdString();
    }
}

struct ScriptStep
{
    QString code;
    std::string outcome;
};

/// Runs the scripts one after the other and compares each outcome.
inline void expectOutcomes(const std::vector<ScriptStep>& steps)
{
    for (const auto& [code, outcome] : steps)
        EXPECT_EQ(scriptOutcome(code), outcome) << "in: " << code.toStdString();
}
