/*
 * Runs PulseAudio as a child process and asks it about its streams through pactl. Both sides meet
 * at a socket in the given folder, whose address goes into the environment before anything is
 * started.
 */
#include "SoundServer.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::string output(const char* command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command, "r"), pclose);
    std::string text;
    char buffer[512];
    // When popen fails the pipe is null and the text stays empty.
    while (pipe && fgets(buffer, sizeof buffer, pipe.get()))
        text += buffer;
    return text;
}

bool answers() {
    return std::system("pactl info >/dev/null 2>&1") == 0;
}

} // namespace

SoundServer::SoundServer(const std::string& folder) {
    std::filesystem::create_directories(folder);
    const std::string socket = folder + "/native";
    setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
    pid_ = fork();
    if (pid_ == 0) {
        // Set in the child only, so the benchmark's own HOME and runtime folder stay as they were.
        setenv("HOME", folder.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        const std::string protocol =
            "module-native-protocol-unix auth-anonymous=1 socket=" + socket;
        execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
               "--use-pid-file=no", "--disable-shm=yes", "-L", protocol.c_str(), "-L",
               "module-null-sink sink_name=bench rate=48000", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The socket takes a moment to appear: up to 100 tries with 100 ms between them, so about ten
    // seconds plus the time pactl itself takes.
    for (int i = 0; i < 100 && !answers(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!answers())
        throw std::runtime_error("PulseAudio did not start (pulseaudio, pulseaudio-utils)");
}

SoundServer::~SoundServer() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

bool SoundServer::playing() {
    // The short list has one line for each stream, so no text means no stream.
    return !output("pactl list short sink-inputs 2>/dev/null").empty();
}

std::string SoundServer::streams() {
    return output("pactl list sink-inputs 2>/dev/null");
}
