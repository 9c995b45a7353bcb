// Runs a command in a fresh, empty temporary folder and removes the folder
// with what the command wrote there once it has ended; exits with the
// command's status. Lets table programs that refuse to overwrite their
// files be timed as whole processes run after run:
//
//   bench_in_fresh_folder gaunt-tables coefficients 20 20
//   bench_in_fresh_folder bench_gsl_table_writer 20 20 Vorlane_20_20.dat
//
// The folder is made under $TMPDIR (or /tmp). Linked statically, so that
// its own start adds as little as possible to the command's.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_in_fresh_folder COMMAND [ARGUMENT ...]\n");
        return 2;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/fresh-folder-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("bench_in_fresh_folder: mkdtemp");
        return 1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(pattern.c_str()) != 0) _exit(127);
        ::execvp(argv[1], argv + 1);
        std::perror("bench_in_fresh_folder: exec");
        _exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) status = 1 << 8;
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
