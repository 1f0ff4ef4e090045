// The fake marketplace as a program, for the end-to-end tests and for trying the connectors by
// hand: it serves on 127.0.0.1 until it is interrupted or terminated.
#include <CLI/CLI.hpp>
#include <csignal>
#include <iostream>

#include "fakes/fake_marketplace.h"

int main(int argc, char** argv) {
  kalvento::testing::FakeMarketplaceSizes sizes;
  CLI::App app("Fake marketplace seller API on 127.0.0.1");
  app.add_option("--categories", sizes.categories, "number of categories");
  app.add_option("--brands", sizes.brands, "number of brands");
  app.add_option("--orders", sizes.orders, "number of orders");
  app.add_option("--listings", sizes.listings, "number of approved listings");
  CLI11_PARSE(app, argc, argv);

  // Blocked before the server's threads start, so that only sigwait below receives them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  const kalvento::testing::FakeMarketplace marketplace(sizes);
  std::cout << "Fake marketplace: " << marketplace.base_url() << std::endl;
  int received = 0;
  sigwait(&stop_signals, &received);
  return 0;
}
