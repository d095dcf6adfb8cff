// How a run that writes map files ended, in the terms the command-line tool exits with.
#pragma once

#include <string>
#include <utility>

namespace quiltera {

struct RunOutcome {
    enum class Kind {
        Success,  // the run went to its end
        Failure,  // an expected failure: its message was shown once and the run stopped
        Error,    // an unexpected error (quiltera::Error or another exception) ended the run
    };
    Kind kind = Kind::Success;
    std::string message;  // the failure message or the error's text; empty on success

    static RunOutcome Succeeded() { return {}; }
    static RunOutcome Failed(std::string text) { return {Kind::Failure, std::move(text)}; }
    static RunOutcome Errored(std::string text) { return {Kind::Error, std::move(text)}; }

    friend bool operator==(const RunOutcome&, const RunOutcome&) = default;
};

}  // namespace quiltera
