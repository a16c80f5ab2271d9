// kelpo as a shell starts it: --help, --version and bad arguments answered without any
// display, and --reset-settings forgetting the settings of a real start.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "support/TempFiles.h"

// The process's own environment, which EnvironmentWithoutDisplay copies for each child it builds.
extern char** environ;

namespace kelpo {
namespace {

using testing::TTempDir;

// Outcome of one kelpo run, with everything it wrote to stdout and stderr.
struct TRun {
    // Stays -1 when the child never started. Otherwise it holds the exit code, or 128 plus the
    // signal number when a signal ended the child: a SIGTERM end gives 128 + 15 = 143.
    int Status = -1;
    std::string Out;
    std::string Err;
};

// The test's environment without any display, with the settings kept under configHome.
std::vector<std::string> EnvironmentWithoutDisplay(const std::string& configHome) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text = *entry;
        // Drops every variable that could point Qt at a display or at the user's settings, so only
        // the arguments choose the platform and XDG_CONFIG_HOME is set exactly once, below.
        if (text.starts_with("QT_QPA_PLATFORM=") || text.starts_with("DISPLAY=") ||
            text.starts_with("WAYLAND_DISPLAY=") || text.starts_with("XDG_CONFIG_HOME="))
            continue;
        environment.emplace_back(text);
    }
    environment.push_back("XDG_CONFIG_HOME=" + configHome);
    return environment;
}

// Borrows each string's buffer for an argv or envp array ending in the null pointer that
// posix_spawn needs. The strings must outlive the pointers and must not be resized meanwhile.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Spawns kelpo with stdin from /dev/null and stdout and stderr in files inside dir, truncated at
// each start, so repeated runs in one dir read only the latest output. Returns -1 after recording
// a failure when the spawn fails.
pid_t Start(const TTempDir& dir, const std::vector<std::string>& arguments) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = (dir.Path() / "stdout").string();
    const std::string err = (dir.Path() / "stderr").string();
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all{KELPO_PROGRAM};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment =
        EnvironmentWithoutDisplay((dir.Path() / "config").string());
    std::vector<char*> argv = Pointers(all);
    std::vector<char*> envp = Pointers(environment);
    pid_t child = 0;
    // argv[0] is used as a path: posix_spawn does not search PATH.
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(spawned);
        return -1;
    }
    return child;
}

// Waits without a timeout, so a kelpo that never ends stalls the test. Output is read only after
// the child exits, so the files are complete. A child of -1 yields Status -1 and empty output.
TRun Finish(const TTempDir& dir, pid_t child) {
    TRun run;
    if (child < 0) return run;
    int status = 0;
    waitpid(child, &status, 0);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.Out = testing::ReadFile((dir.Path() / "stdout").string());
    run.Err = testing::ReadFile((dir.Path() / "stderr").string());
    return run;
}

TRun RunKelpo(const TTempDir& dir, const std::vector<std::string>& arguments) {
    return Finish(dir, Start(dir, arguments));
}

TEST(KelpoCommand, HelpAndVersionNeedNoDisplay) {
    TTempDir dir;
    const TRun version = RunKelpo(dir, {"--version"});
    EXPECT_EQ(version.Status, 0) << version.Err;
    EXPECT_EQ(version.Out, std::string("kelpo ") + KELPO_PROJECT_VERSION + "\n");
    EXPECT_EQ(version.Err, "");

    for (const char* help : {"--help", "-h"}) {
        // -platform xcb is asked for with no display in the environment, so a pass means help is
        // answered before any display is opened.
        const TRun run = RunKelpo(dir, {"-platform", "xcb", help});
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_TRUE(run.Out.starts_with(
            "Usage: kelpo [--raw | --psx | --ram | --elf | --disc | --base ADDRESS]"))
            << run.Out;
        for (const char* option : {"--symbols SYMFILE", "--reset-settings", "--version",
                                   "-platform", "--disc", "--base ADDRESS"})
            EXPECT_NE(run.Out.find(option), std::string::npos) << option;
        EXPECT_EQ(run.Err, "");
    }
    // Nothing is remembered by a run that only told.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "config"));
}

TEST(KelpoCommand, BadArgumentsGetTheUsageAndStatusTwo) {
    TTempDir dir;
    const struct {
        std::vector<std::string> Arguments;
        const char* Problem;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-platform", "offscreen", "--frobnicate", "a"}, "unknown option '--frobnicate'"},
        {{"--raw", "--elf", "a"}, "--raw and --elf cannot be given together"},
        {{"--psx"}, "--psx needs a FILE"},
        {{"a", "b"}, "only one FILE can be opened at a time"},
    };
    for (const auto& c : cases) {
        const TRun run = RunKelpo(dir, c.Arguments);
        // Every bad argument ends with status 2, an empty stdout and, on stderr, the problem
        // followed by the short usage.
        EXPECT_EQ(run.Status, 2) << c.Problem;
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err,
                  std::string("kelpo: ") + c.Problem +
                      "\nUsage: kelpo [--raw | --psx | --ram | --elf | --disc | --base ADDRESS]\n"
                      "             [--symbols SYMFILE]... [FILE]\n"
                      "       kelpo --reset-settings [...]\n"
                      "Try 'kelpo --help' for more information.\n");
    }
}

// A real start with --reset-settings removes the settings file before its window opens; it
// is then stopped, as a user closing it would end it.
TEST(KelpoCommand, ResetSettingsForgetsTheStore) {
    TTempDir dir;
    // The settings file as kelpo keeps it under the XDG_CONFIG_HOME set by
    // EnvironmentWithoutDisplay.
    const std::filesystem::path store = dir.Path() / "config" / "Kelpo" / "Kelpo.conf";
    std::filesystem::create_directories(store.parent_path());
    dir.Write("config/Kelpo/Kelpo.conf", std::string("[Disassembly]\nGte=true\n"));
    // The offscreen platform lets a real start run without a display.
    const pid_t child = Start(dir, {"-platform", "offscreen", "--reset-settings"});
    ASSERT_GT(child, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls every 20 ms for up to 60 s. The loop ends once the file is gone or at the deadline,
    // and the EXPECT below then reports a file that is still there.
    while (std::filesystem::exists(store) && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // FAIL returns from the test here, after this waitpid has reaped the child, so no kill is
        // sent to it.
        if (waitpid(child, &status, WNOHANG) == child) FAIL() << "kelpo ended by itself";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(std::filesystem::exists(store));
    // The child is stopped only after the check. Finish then reaps it and reads stderr, which must
    // not hold the message about a settings file that cannot be removed.
    kill(child, SIGTERM);
    const TRun run = Finish(dir, child);
    EXPECT_EQ(run.Err.find("cannot be removed"), std::string::npos) << run.Err;
}

} // namespace
} // namespace kelpo
