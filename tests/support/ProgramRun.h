#pragma once
// Running one of the project's programs as a script runs it: a whole process, its output,
// its messages and its exit status.

#include <string>
#include <vector>

namespace kelpo::testing {

struct TProgramRun {
    int Status = -1; // 128 + the signal when it did not exit by itself
    std::string Out;
    std::string Err;
};

// Runs program with the arguments, its output and messages kept in files of folder; its
// output goes to stdoutName instead where one is given (Out stays empty then). Err says so
// where it cannot be started.
TProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& folder, const std::string& stdoutName = "");

} // namespace kelpo::testing
