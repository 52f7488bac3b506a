// prismdash-server: a leaderboard that takes a run only after playing its
// replay itself, headless, with the game's own code.
#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "admin_command.h"
#include "backup_command.h"
#include "connection_guard.h"
#include "connection_workers.h"
#include "http_routes.h"
#include "metrics.h"
#include "observability.h"
#include "platform/game_folders.h"
#include "platform/platform.h"
#include "records/replay_shelf.h"
#include "run_verifier.h"
#include "server_config.h"
#include "server_options.h"

namespace {

int fail(const std::string& message, int status) {
    std::fprintf(stderr, "prismdash-server: %s\n", message.c_str());
    return status;
}

bool isUrl(const std::string& database) { return database.find("://") != std::string::npos; }

std::string programFolderOfThisProcess() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? "" : program.parent_path().string();
}

// The same places the game looks in, in the same order.
bool findData(board::ServerOptions& options, std::string& problem) {
    if (!options.dataFolder.empty()) {
        if (holdsGameData(options.dataFolder)) return true;
        problem = "no game data in " + options.dataFolder;
        return false;
    }
    const std::string program = programFolderOfThisProcess();
    const std::vector<DataPlace> places = dataPlaces(std::getenv("PRISMDASH_DATA"), program.c_str());
    for (const DataPlace& place : places) {
        if (!holdsGameData(place.folder)) continue;
        options.dataFolder = place.folder;
        return true;
    }
    problem = noDataLine(places) + " (give the folder with --data)";
    return false;
}

// The game keeps a save.ini where it plays: a folder of the server's own, away from everything else.
bool makeWorkFolder(std::string& folder) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/prismdash-server-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return false;
    folder = pattern;
    return chdir(folder.c_str()) == 0;
}

// SIGINT and SIGTERM stop the server between requests; every thread started
// after this leaves them to the one that waits for them.
sigset_t blockStopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

// httplib listens with room for only 5 connections not yet taken: a crowd of
// clients connecting at once overflowed it, and their handshakes stalled for
// seconds or failed. It also lets any other process bind the same port
// (SO_REUSEPORT), so a second server started by mistake would silently take
// half the clients instead of being refused.
// Each connection is held by the server's own guard (connection_guard.h), not by httplib's loop.
class BoardHttpServer : public httplib::Server {
public:
    explicit BoardHttpServer(board::ConnectionGuard& guard) : guard_(guard) {
        set_socket_options([](socket_t socket) {
            const int yes = 1;
            setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        });
    }
    // Once bound: listening again on the same socket only changes the length of its queue.
    bool widenListenQueue() { return ::listen(svr_sock_, SOMAXCONN) == 0; }

private:
    bool process_and_close_socket(socket_t socket) override {
        guard_.serve(socket, [this](httplib::Stream& stream, bool closeConnection, bool& connectionClosed) {
            return process_request(stream, closeConnection, connectionClosed, nullptr);
        });
        return true;
    }

    board::ConnectionGuard& guard_;
};

}  // namespace

int main(int argc, char* argv[]) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "admin") return board::adminMain(argc - 1, argv + 1);
    if (command == "backup") return board::backupMain(argc - 1, argv + 1);
    if (command == "restore") return board::restoreMain(argc - 1, argv + 1);
    board::ServerOptions options;
    std::string error;
    if (!board::loadServerOptions(argc, argv, options, error)) return fail(error + " (see --help)", 2);
    if (options.help) {
        std::fputs(board::ServerUsage, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("prismdash-server %s\n", gameVersion().c_str());
        return 0;
    }
    if (!findData(options, error)) return fail(error, 1);
    setDataFolder(std::filesystem::absolute(options.dataFolder).string().c_str());
    if (!isUrl(options.database)) options.database = std::filesystem::absolute(options.database).string();

    const sigset_t stopSignals = blockStopSignals();
    board::Metrics metrics;
    std::unique_ptr<board::BoardStore> store;
    try {
        store = board::BoardStore::open(options.database, options.connections, [&metrics] { metrics.databaseError(); });
    } catch (const std::exception& problem) {
        return fail(problem.what(), 1);
    }
    std::string workFolder;
    if (!makeWorkFolder(workFolder)) return fail("cannot make a working folder in the temporary folder", 1);
    int status = 0;
    {
        board::RunVerifier verifier(workFolder, options.queue, board::PlayLimits{options.limits.longestRunFrames});
        verifier.setObserver([&metrics](double waited, double played) { metrics.runPlayed(waited, played); });
        board::Leaderboard leaderboard(*store, verifier, options.limits, gameVersion());
        std::atomic<bool> crowded{false};
        board::ConnectionGuard guard(options.connectionRules, [&crowded] { return crowded.load(); });
        BoardHttpServer server(guard);
        const int threads = options.threads;
        server.new_task_queue = [threads, &metrics, &crowded] {
            return new board::CountedConnections(
                std::make_unique<board::ConnectionWorkers>(static_cast<std::size_t>(threads), crowded), metrics);
        };
        server.set_payload_max_length(options.limits.largestReplayBytes);
        // What the answers' Keep-Alive header says; the guard holds connections to it.
        server.set_keep_alive_timeout(options.connectionRules.idle.count());
        server.set_keep_alive_max_count(options.connectionRules.requestsPerConnection);
        server.set_read_timeout(10, 0);
        server.set_write_timeout(10, 0);
        board::addRoutes(server, leaderboard, board::RouteSettings{options.connectionRules, 10});
        const board::ConnectionRules rules = options.connectionRules;
        board::addObservability(
            server, metrics, [&verifier] { return verifier.waiting(); },
            [rules](const httplib::Request& request) { return board::clientAddress(request, rules); });

        int port = options.port;
        if (port == 0) {
            port = server.bind_to_any_port(options.host);
        } else if (!server.bind_to_port(options.host, port)) {
            port = -1;
        }
        if (port < 0 || !server.widenListenQueue()) {
            status = fail("cannot listen on " + options.host + ":" + std::to_string(options.port), 1);
        } else {
            std::atomic<bool> listening{true};
            std::thread stopper([&server, &listening, stopSignals] {
                int signal = 0;
                sigwait(&stopSignals, &signal);
                // httplib's stop() does nothing until the server has begun to listen: a SIGTERM
                // just after the start (systemd's stop, a test's) was lost and the server ran on.
                while (listening && !server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                server.stop();
            });
            std::printf("prismdash-server: listening on http://%s:%d (%s)\n", options.host.c_str(), port,
                        isUrl(options.database) ? "PostgreSQL" : options.database.c_str());
            std::fflush(stdout);
            if (!server.listen_after_bind()) status = fail("the server stopped on an error", 1);
            listening = false;
            // Whatever stopped the server, the waiting thread is woken and gone before the end.
            pthread_kill(stopper.native_handle(), SIGTERM);
            stopper.join();
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(workFolder, ignored);
    return status;
}
