// The connectivity test against a server on 127.0.0.1 that the test runs itself: true for an empty 204,
// false for another status and for no server, false at once without any network; the game thread goes on
// stepping frames while the request is out.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "foundation/Maintainer.h"
#include "tests/foundation/ServicesFixture.h"

namespace ik::test {
namespace {

// Answers one request with a fixed status line, but only once the test lets it.
class OneShotServer {
public:
    explicit OneShotServer(std::string statusLine) : _status(std::move(statusLine)) {
        _socket = socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        setsockopt(_socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(_socket, 1);
        socklen_t length = sizeof address;
        getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        _thread = std::thread([this] { Serve(); });
    }
    ~OneShotServer() {
        Release();
        shutdown(_socket, SHUT_RDWR);
        _thread.join();
        close(_socket);
    }
    /// Lets the server answer.
    void Release() {
        std::lock_guard lock(_mutex);
        _released = true;
        _wake.notify_all();
    }
    /// Whether the request has arrived.
    bool received() const { return _received.load(); }

    int port = 0;

private:
    void Serve() {
        const int client = accept(_socket, nullptr, nullptr);
        if (client < 0) return;
        char buffer[2048];
        (void)recv(client, buffer, sizeof buffer, 0);
        _received = true;
        std::unique_lock lock(_mutex);
        _wake.wait(lock, [this] { return _released; });
        const std::string answer = "HTTP/1.1 " + _status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        (void)send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
        close(client);
    }

    std::string _status;
    int _socket = -1;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _released = false;
    std::atomic<bool> _received{false};
};

class ConnectivityTest : public ServicesTest {
protected:
    // Asks, steps frames until the answer comes, releasing the server only once the request has arrived
    // and further frames have run: the game thread never waited for it.
    std::optional<bool> Ask(OneShotServer* server) {
        Load(R"([{"name": "Services", "components": [{"type": "Maintainer"}]}])");
        std::optional<bool> answer;
        Maintainer::Instance()->IsConnectedToInternet([&](bool connected) { answer = connected; });
        if (server) {
            while (!server->received()) {
                Step(1);
                std::this_thread::yield();
            }
            Step(5);
            EXPECT_FALSE(answer.has_value()) << "frames go on while the request is out";
            server->Release();
        }
        for (int i = 0; i < 200000 && !answer; ++i) {
            Step(1);
            std::this_thread::yield();
        }
        return answer;
    }
    void Serve(int port) { Global::netCheckURLs = {"http://127.0.0.1:" + std::to_string(port) + "/generate_204"}; }
};

TEST_F(ConnectivityTest, AnEmpty204MeansConnected) {
    Device::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    OneShotServer server("204 No Content");
    Global::Initialise();
    Serve(server.port);
    EXPECT_EQ(Ask(&server), std::optional<bool>(true));
}

TEST_F(ConnectivityTest, AnotherStatusOrNoServerMeansNotConnected) {
    Device::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    Global::Initialise();
    {
        OneShotServer server("200 OK");
        Serve(server.port);
        EXPECT_EQ(Ask(&server), std::optional<bool>(false));
    }
    int freePort = 0;
    {
        OneShotServer closed("204 No Content");
        freePort = closed.port;
    }  // nobody listens there any more
    Serve(freePort);
    EXPECT_EQ(Ask(nullptr), std::optional<bool>(false));
}

TEST_F(ConnectivityTest, NoNetworkAtAllAnswersFalseAtOnceWithoutARequest) {
    Device::SetInternetReachability(NetworkReachability::NotReachable);
    OneShotServer server("204 No Content");
    Global::Initialise();
    Serve(server.port);
    Load(R"([{"name": "Services", "components": [{"type": "Maintainer"}]}])");
    std::optional<bool> answer;
    Maintainer::Instance()->IsConnectedToInternet([&](bool connected) { answer = connected; });
    EXPECT_EQ(answer, std::optional<bool>(false));
    Step(3);
    EXPECT_FALSE(server.received());
}

}  // namespace
}  // namespace ik::test
