#pragma once

// Two linked pseudo-terminals made by socat for the kit's serial tests (the program's PtyPair is
// on the toolkit): bytes written to one end come out of the other. The ends are symbolic links
// in a fresh folder under /tmp, and first and second name the devices they lead to; the destructor stops socat and removes them.
#include "support/WaitFor.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace kittest {

class SocatPtyPair {
public:
    SocatPtyPair()
    {
        char folder[] = "/tmp/kit-pty-XXXXXX";
        dir_ = mkdtemp(folder) ? folder : "";
        first = dir_ + "/a";
        second = dir_ + "/b";
        pid_ = fork();
        if (pid_ == 0) {
            const std::string a = "pty,raw,echo=0,link=" + first;
            const std::string b = "pty,raw,echo=0,link=" + second;
            execlp("socat", "socat", a.c_str(), b.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ready = pid_ > 0 && waitFor([&] {
                    return std::filesystem::exists(first) && std::filesystem::exists(second);
                });
        // The ports by their devices' own names (/dev/pts/N), as a serial port is named.
        if (ready) {
            first = std::filesystem::canonical(first).string();
            second = std::filesystem::canonical(second).string();
        }
    }
    ~SocatPtyPair()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    SocatPtyPair(const SocatPtyPair&) = delete;
    SocatPtyPair& operator=(const SocatPtyPair&) = delete;

    std::string first;
    std::string second;
    bool ready = false;

private:
    std::string dir_;
    pid_t pid_ = -1;
};

} // namespace kittest
