// A tiny HTTP/1.0 server on 127.0.0.1 for the tests: fixed pages by request path, each
// connection on a thread of its own, so that a page that never ends blocks nobody else.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Serves canned replies to HTTP clients over real sockets. Start binds the listener and runs
// AcceptLoop on one thread, which hands each accepted socket to a Serve thread; Serve reads the
// request head, records its path and answers from the page map. Pages, request paths and the
// worker list share one mutex, while the atomic stopping flag is checked between polls of at most
// 50 ms. Stop, which the destructor also runs, joins the threads before it closes the listener.
class LoopbackHttp {
public:
  struct Page {
    std::string contentType;
    std::string body;
    bool neverEnds = false; ///< send the headers, then hold the connection open
  };

  ~LoopbackHttp() { Stop(); }

  void AddPage(const std::string &path, Page page) {
    std::lock_guard<std::mutex> lock(mutex);
    pages[path] = std::move(page);
  }

  /// Listens on 127.0.0.1:port; returns 0 or the errno of the failed bind.
  int Start(uint16_t port) {
    listener = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    // Lets a new run bind the port while connections of an earlier run are still in TIME_WAIT.
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
        listen(listener, 16) != 0) {
      // Saved first, because close may overwrite errno.
      const int err = errno;
      close(listener);
      listener = -1;
      return err;
    }
    acceptor = std::thread([this] { AcceptLoop(); });
    return 0;
  }

  void Stop() {
    stopping = true;
    // The acceptor goes first: once it is joined, nobody adds to workers. It is not joinable when
    // Start failed or was not called.
    if (acceptor.joinable())
      acceptor.join();
    std::vector<std::thread> done;
    {
      std::lock_guard<std::mutex> lock(mutex);
      // Swapped out so that the joins run without the lock; Serve takes the same mutex and could
      // otherwise never finish.
      done.swap(workers);
    }
    for (std::thread &t : done)
      t.join();
    if (listener >= 0)
      close(listener);
    listener = -1;
  }

  /// The request paths received so far, in order.
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> lock(mutex);
    return requests;
  }

private:
  void AcceptLoop() {
    while (!stopping) {
      pollfd p{listener, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0)
        continue;
      const int fd = accept(listener, nullptr, nullptr);
      if (fd < 0)
        continue;
      std::lock_guard<std::mutex> lock(mutex);
      workers.emplace_back([this, fd] { Serve(fd); });
    }
  }

  void Serve(int fd) {
    std::string request;
    char buf[2048];
    // The head may arrive in pieces, so reading goes on until its blank line, a closed connection
    // or Stop.
    while (request.find("\r\n\r\n") == std::string::npos && !stopping) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0)
        continue;
      const ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0)
        break;
      request.append(buf, static_cast<size_t>(n));
    }
    // "GET /path HTTP/1.1"
    const size_t sp1 = request.find(' ');
    // For "GET /watch?v=pls HTTP/1.1" sp1 is 3 and sp2 is 16, so the path is the 12 characters
    // from index 4. Without two spaces the path is empty, and is still recorded.
    const size_t sp2 = sp1 == std::string::npos ? sp1 : request.find(' ', sp1 + 1);
    const std::string path =
        sp2 == std::string::npos ? std::string() : request.substr(sp1 + 1, sp2 - sp1 - 1);
    Page page;
    bool found = false;
    {
      std::lock_guard<std::mutex> lock(mutex);
      requests.push_back(path);
      auto it = pages.find(path);
      if (it != pages.end()) {
        // A copy, so that the reply is built and sent without the lock.
        page = it->second;
        found = true;
      }
    }
    std::string reply;
    if (!found) {
      reply = "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    } else if (page.neverEnds) {
      // Without a Content-Length the client cannot tell that the body is complete and keeps
      // waiting.
      reply = "HTTP/1.0 200 OK\r\nContent-Type: " + page.contentType + "\r\n\r\n";
    } else {
      reply = "HTTP/1.0 200 OK\r\nContent-Type: " + page.contentType +
              "\r\nContent-Length: " + std::to_string(page.body.size()) +
              "\r\nConnection: close\r\n\r\n" + page.body;
    }
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the test program.
    send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    if (found && page.neverEnds) {
      while (!stopping) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) > 0 && recv(fd, buf, sizeof buf, 0) <= 0)
          break; // the client went away
      }
    }
    shutdown(fd, SHUT_RDWR);
    close(fd);
  }

  int listener = -1;
  std::atomic<bool> stopping{false};
  std::thread acceptor;
  std::mutex mutex;
  std::vector<std::thread> workers;
  std::map<std::string, Page> pages;
  std::vector<std::string> requests;
};
