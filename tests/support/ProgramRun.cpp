/*
 * Spawns a program with its standard output and error sent to files, waits for it and reads the
 * files back. Output goes to a given file instead when a name is passed, and is then left unread.
 */
#include "support/ProgramRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "support/TempFiles.h"

// The running process's environment, passed on unchanged to the child.
extern char** environ;

namespace kelpo::testing {

TProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& folder, const std::string& stdoutName) {
    const std::string outName = stdoutName.empty() ? folder + "/program-stdout" : stdoutName;
    const std::string errName = folder + "/program-stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    TProgramRun run;
    pid_t child = 0;
    // posix_spawn does not search PATH, so program must be a path to the file.
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        run.Err = "cannot start " + program;
        return run;
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by signal 9 reports 137.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (stdoutName.empty()) run.Out = ReadFile(outName);
    run.Err = ReadFile(errName);
    return run;
}

} // namespace kelpo::testing
