// Helpers of the tests that talk over 127.0.0.1 with a Qt event loop: run
// the loop until something happens (bounded), a listening socket, a dialer,
// and what a test peer has received.
#pragma once

#include "platform/sockets.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

// Runs the event loop until done() or about boundMs have passed.
template <typename F>
bool PumpUntil(F done, int boundMs = 15000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < boundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Runs the event loop for a while (to show that nothing more comes).
inline void PumpFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

inline sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

// A listening socket on a free port of 127.0.0.1.
struct Listener {
    int s = -1;
    uint16_t port = 0;
    // receiveBuffer > 0: the receive buffer size the accepted sockets take.
    explicit Listener(int receiveBuffer = 0) {
        s = platform::CreateTcpSocket();
        if (receiveBuffer > 0)
            ::setsockopt(s, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in a = Loopback(0);
        ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        platform::ListenTcp(s);
        sockaddr_in local{};
        platform::GetLocalAddress(s, &local);
        port = ntohs(local.sin_port);
    }
    ~Listener() {
        if (s >= 0)
            platform::CloseSocketHandle(s);
    }
    // The next connection (the event loop runs meanwhile), or -1 after
    // about 10 s.
    int AcceptOne() {
        int c = -1;
        for (int i = 0; i < 1500 && c < 0; ++i) {
            c = platform::AcceptTcp(s, nullptr);
            if (c < 0) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                ::usleep(2000);
            }
        }
        return c;
    }
    // A connected socket to this listener, or -1.
    int Dial() const {
        int c = platform::CreateTcpSocket();
        return platform::ConnectTcp(c, Loopback(port)) == 0 ? c : -1;
    }
};

// A port of 127.0.0.1 held, for as long as the object lives, by a socket
// that is bound and never listens: connections to it are refused, and no
// other socket is handed the port meanwhile.  It is bound with SO_REUSEADDR,
// so a listening socket that asks for the same (the program's own) can still
// take it: a port for the code under test, with no race.
struct HeldPort {
    int s = -1;
    uint16_t port = 0;
    HeldPort() {
        s = platform::CreateTcpSocket();
        const int one = 1;
        ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a = Loopback(0);
        if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            return;
        sockaddr_in local{};
        platform::GetLocalAddress(s, &local);
        port = ntohs(local.sin_port);
    }
    ~HeldPort() {
        if (s >= 0)
            platform::CloseSocketHandle(s);
    }
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;
};

// What arrived on a test peer's socket so far.
inline std::string ReadAvailable(int s) {
    std::string all;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::recv(s, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0)
            break;
        all.append(buffer, static_cast<size_t>(n));
    }
    return all;
}

}  // namespace testsupport
