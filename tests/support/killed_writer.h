#pragma once
// Runs a writer in a child process and kills it with SIGKILL, from outside,
// at a chosen moment of its exclusive output file: the way a run ends when
// the machine's owner, the out-of-memory killer or a lost session ends it.
#include <cerrno>
#include <csignal>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

#include "exclusive_file_testing.h"

namespace killtest {

using gaunt::platform::exclusive_file_testing::Moment;

// The `occurrence`-th time any file of the writer reaches `moment`.
struct KillPoint {
    Moment moment;
    int occurrence;
    const char* name;  // for messages
};

// Forks; the child runs `write` and stops at the kill point, where the
// parent kills it with SIGKILL. Returns true when the child died by that
// signal at that point; false when it ended otherwise (it never reached the
// point, or failed).
inline bool RunAndKillAt(const std::function<void()>& write, const KillPoint& point) {
    int ready[2];
    if (::pipe(ready) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::close(ready[0]);
        int seen = 0;
        gaunt::platform::exclusive_file_testing::SetObserver([&](Moment moment, const std::string&) {
            if (moment != point.moment || ++seen != point.occurrence) return;
            const char signal = 'k';
            if (::write(ready[1], &signal, 1) != 1) ::_exit(4);
            for (;;) ::pause();
        });
        try {
            write();
        } catch (...) { ::_exit(3); }
        ::_exit(0);
    }
    ::close(ready[1]);
    char signal = 0;
    const bool reached = ::read(ready[0], &signal, 1) == 1;
    ::close(ready[0]);
    if (reached) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    return reached && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace killtest
