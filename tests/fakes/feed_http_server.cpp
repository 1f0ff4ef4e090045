/*
 * Serves feeds from a map of path to reply that tests can change while the server runs. One
 * catch-all GET route passes requests to handle(), which records them first and then answers with
 * a hop redirect, a stored reply or a 404. The mutex covers both the map and the record, since the
 * test's thread and the server's threads share them.
 */
#include "fakes/feed_http_server.h"

#include <stdexcept>

namespace kalvento::testing {

FeedHttpServer::FeedHttpServer() {
  server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    handle(request, response);
  });
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("the feed server found no port on 127.0.0.1");
  // The port is bound before the thread starts, so base_url() is already right. Waiting until the
  // server runs keeps a quick destructor from calling stop() too early and then hanging in join().
  serving_ = std::thread([this] { server_.listen_after_bind(); });
  while (!server_.is_running()) std::this_thread::yield();
}

FeedHttpServer::~FeedHttpServer() {
  server_.stop();
  serving_.join();
}

std::string FeedHttpServer::base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

void FeedHttpServer::serve(const std::string& path, std::string body, int status) {
  const std::lock_guard lock(mutex_);
  replies_[path] = Reply{status, std::move(body), {}};
}

void FeedHttpServer::redirect(const std::string& path, std::string location) {
  const std::lock_guard lock(mutex_);
  replies_[path] = Reply{302, {}, std::move(location)};
}

std::vector<RecordedRequest> FeedHttpServer::requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

void FeedHttpServer::handle(const httplib::Request& request, httplib::Response& response) {
  const std::lock_guard lock(mutex_);
  requests_.push_back(RecordedRequest{request.method,
                                      request.path,
                                      {request.headers.begin(), request.headers.end()},
                                      request.body,
                                      request.target});
  const std::string hop = "/hop/";
  // Hops are checked before the stored replies. "/hop/1/feed.xml" has its slash at 6, so left is
  // 1, rest is "/feed.xml" and the redirect goes to "/hop/0/feed.xml", which redirects to
  // "/feed.xml".
  if (request.path.starts_with(hop)) {
    const std::size_t slash = request.path.find('/', hop.size());
    const int left = std::stoi(request.path.substr(hop.size(), slash - hop.size()));
    const std::string rest = request.path.substr(slash);
    response.status = 302;
    response.set_header("Location", left == 0 ? rest : hop + std::to_string(left - 1) + rest);
    return;
  }
  const auto reply = replies_.find(request.path);
  if (reply == replies_.end()) {
    response.status = 404;
    response.body = "bulunamadı";
    return;
  }
  response.status = reply->second.status;
  response.body = reply->second.body;
  if (!reply->second.location.empty()) response.set_header("Location", reply->second.location);
}

}  // namespace kalvento::testing
