// A small anonymous FTP server on 127.0.0.1 for the METAR fetch tests,
// written from the FTP protocol: the files it serves are held in memory by
// full path, every command it receives is recorded, and it can misbehave on
// request (say nothing at all, or open a transfer and send nothing).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// One acceptor thread takes connections and starts a session thread for each, and each session
// keeps its own working directory and passive listener. Sessions read files_ without a lock, which
// is why files must be added before the first connection; commands_ is shared across sessions and
// guarded by mutex_.
class FtpStub {
public:
    // Silent records commands but sends no greeting and no replies at all; StallTransfers answers
    // normally but, on RETR, accepts the data connection and sends nothing until the stub is
    // destroyed.
    enum class Behaviour { Normal, Silent, StallTransfers };

    // The listener is bound before the acceptor starts, so Port() and Server() are valid as soon
    // as construction returns.
    explicit FtpStub(Behaviour behaviour = Behaviour::Normal) : behaviour_(behaviour) {
        listen_ = ListenOnLoopback(&port_);
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }
    // Setting stop_ ends every poll loop within about 20 ms. The acceptor is joined first so that
    // sessions_ stops growing before it is iterated.
    ~FtpStub() {
        stop_ = true;
        acceptor_.join();
        for (std::thread& t : sessions_)
            t.join();
        ::close(listen_);
    }

    uint16_t Port() const { return port_; }
    std::string Server() const { return "127.0.0.1:" + std::to_string(port_); }
    // Serves `content` as `path` ("/dir/sub/FILE.TXT").  Before the first
    // connection.
    void AddFile(const std::string& path, const std::string& content) { files_[path] = content; }
    // Every command received, in order ("USER anonymous", "RETR QQTA.TXT").
    std::vector<std::string> Commands() {
        std::lock_guard<std::mutex> lock(mutex_);
        return commands_;
    }
    // Counts every command starting with "RETR ", including those answered with 550.
    int Retrievals() {
        int n = 0;
        for (const std::string& c : Commands())
            n += c.rfind("RETR ", 0) == 0;
        return n;
    }
    int Connections() const { return connections_.load(); }

private:
    static int ListenOnLoopback(uint16_t* port) {
        // Binding port 0 lets the system pick a free port, which getsockname then reads back.
        int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(s, 16);
        socklen_t len = sizeof a;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
        *port = ntohs(a.sin_port);
        return s;
    }

    // Waits until `s` is readable or the stub stops; false when stopped.
    bool WaitReadable(int s) {
        // Polling in 20 ms slices means stop_ is checked at least that often, even when nothing
        // arrives.
        while (!stop_) {
            pollfd p{s, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0)
                return true;
        }
        return false;
    }

    void AcceptLoop() {
        while (WaitReadable(listen_)) {
            int c = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0)
                continue;
            ++connections_;
            // Only the acceptor thread touches sessions_ until the destructor joins it.
            sessions_.emplace_back([this, c] { Session(c); });
        }
    }

    static void Reply(int s, const std::string& text) {
        const std::string line = text + "\r\n";
        (void)::send(s, line.data(), line.size(), MSG_NOSIGNAL);
    }

    // A directory exists only as the prefix of some file path. With "/dir/sub/F.TXT" added, "/dir"
    // and "/dir/sub" are directories but "/di" is not.
    bool IsDirectory(const std::string& dir) const {
        if (dir == "/")
            return true;
        for (const auto& [path, content] : files_)
            if (path.rfind(dir + "/", 0) == 0)
                return true;
        return false;
    }

    // Absolute names are kept as they are; relative ones are joined to cwd without doubling the
    // slash at the root. For example, cwd "/" with "A" gives "/A", and cwd "/dir" with "A" gives
    // "/dir/A".
    std::string Resolve(const std::string& cwd, const std::string& name) const {
        if (!name.empty() && name[0] == '/')
            return name;
        return (cwd == "/" ? "" : cwd) + "/" + name;
    }

    void Session(int s) {
        std::string cwd = "/";
        // Each EPSV or PASV replaces the previous listener; RETR without one is answered 550.
        int data = -1;  // passive listener
        std::string buffer;
        if (behaviour_ != Behaviour::Silent)
            Reply(s, "220 stub ready");
        while (WaitReadable(s)) {
            char chunk[1024];
            ssize_t n = ::recv(s, chunk, sizeof chunk, 0);
            if (n <= 0)
                break;
            buffer.append(chunk, static_cast<size_t>(n));
            size_t eol;
            // Commands end at CRLF, and a partial line stays in buffer until the rest arrives, so
            // one recv may yield zero or several commands.
            while ((eol = buffer.find("\r\n")) != std::string::npos) {
                const std::string line = buffer.substr(0, eol);
                buffer.erase(0, eol + 2);
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    commands_.push_back(line);
                }
                // Recording happens before this check, so Silent still captures everything the
                // client sent.
                if (behaviour_ == Behaviour::Silent)
                    continue;
                const std::string verb = line.substr(0, line.find(' '));
                // The argument is everything after the first space and may itself contain spaces.
                const std::string arg = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
                if (verb == "USER") {
                    Reply(s, "331 send password");
                } else if (verb == "PASS") {
                    Reply(s, "230 logged in");
                } else if (verb == "PWD") {
                    Reply(s, "257 \"" + cwd + "\"");
                } else if (verb == "CWD") {
                    const std::string dir = Resolve(cwd, arg);
                    if (IsDirectory(dir)) {
                        cwd = dir;
                        Reply(s, "250 ok");
                    } else {
                        Reply(s, "550 no such directory");
                    }
                } else if (verb == "EPSV" || verb == "PASV") {
                    if (data >= 0)
                        ::close(data);
                    uint16_t port = 0;
                    data = ListenOnLoopback(&port);
                    char text[96];
                    if (verb == "EPSV")
                        std::snprintf(text, sizeof text, "229 Entering Extended Passive Mode (|||%u|)", port);
                    else
                        std::snprintf(text, sizeof text, "227 Entering Passive Mode (127,0,0,1,%u,%u)", port >> 8,
                                      port & 0xFF);
                    Reply(s, text);
                } else if (verb == "TYPE") {
                    Reply(s, "200 ok");
                } else if (verb == "SIZE") {
                    auto it = files_.find(Resolve(cwd, arg));
                    Reply(s, it == files_.end() ? "550 no such file" : "213 " + std::to_string(it->second.size()));
                } else if (verb == "RETR") {
                    auto it = files_.find(Resolve(cwd, arg));
                    if (it == files_.end() || data < 0) {
                        Reply(s, "550 no such file");
                        continue;
                    }
                    Reply(s, "150 opening data connection");
                    // If the stub stops before the client connects for data, the whole session
                    // ends without a reply.
                    if (!WaitReadable(data))
                        break;
                    int d = ::accept4(data, nullptr, nullptr, SOCK_CLOEXEC);
                    if (behaviour_ == Behaviour::StallTransfers) {
                        // The data connection stays open and silent, so only the client's own
                        // timeout can end the transfer.
                        while (!stop_)
                            std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    } else {
                        (void)::send(d, it->second.data(), it->second.size(), MSG_NOSIGNAL);
                    }
                    ::close(d);
                    // The data socket is closed before this reply, so the client sees end of file
                    // first.
                    Reply(s, "226 done");
                } else if (verb == "QUIT") {
                    Reply(s, "221 bye");
                } else {
                    Reply(s, "502 not here");
                }
            }
        }
        if (data >= 0)
            ::close(data);
        ::close(s);
    }

    Behaviour behaviour_;
    int listen_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread acceptor_;
    std::vector<std::thread> sessions_;  // the acceptor's own
    std::map<std::string, std::string> files_;
    std::mutex mutex_;
    std::vector<std::string> commands_;
};

}  // namespace testsupport
