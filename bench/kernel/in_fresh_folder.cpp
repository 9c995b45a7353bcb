// Runs a command in a fresh, empty temporary folder and removes the folder
// with what the command wrote there once it has ended; exits with the
// command's status. Lets table programs that refuse to overwrite their
// files be timed as whole processes run after run:
//
//   bench_in_fresh_folder gaunt-tables coefficients 20 20
//   bench_in_fresh_folder bench_gsl_table_writer 20 20 Vorlane_20_20.dat
//
// With --keep the folder and what the command wrote stay, so that the time
// covers the command alone: removing files that have reached the disk can
// cost more than writing them (a file system mounted with online discard
// trims every freed block during the unlink), while files that never left
// the page cache go at no cost; timing the removal would then favour a
// program that leaves its data unflushed. Remove the folders after the
// timing (give $TMPDIR a folder of their own).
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
    const bool keep = argc > 1 && std::string(argv[1]) == "--keep";
    if (keep) {
        --argc;
        ++argv;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_in_fresh_folder [--keep] COMMAND [ARGUMENT ...]\n");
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
    if (!keep) {
        std::error_code ignored;
        std::filesystem::remove_all(pattern, ignored);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
