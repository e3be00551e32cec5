// Runs the game binary itself with a command line, for the tests of its commands.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace apptest {

/// Runs the game with `args` (shell words); its output and errors, and its exit code.
inline int RunBinary(const std::string& args, std::string& out, std::string& err) {
    namespace fs = std::filesystem;
    const fs::path o = fs::temp_directory_path() / ("sim-bin-out-" + std::to_string(::getpid()));
    const fs::path e = fs::temp_directory_path() / ("sim-bin-err-" + std::to_string(::getpid()));
    const std::string cmd = std::string("'") + BR_GAME_BINARY + "' " + args + " >'" + o.string() +
                            "' 2>'" + e.string() + "'";
    const int status = std::system(cmd.c_str());
    std::ifstream so(o), se(e);
    std::stringstream a, b;
    a << so.rdbuf();
    b << se.rdbuf();
    out = a.str();
    err = b.str();
    fs::remove(o);
    fs::remove(e);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace apptest
