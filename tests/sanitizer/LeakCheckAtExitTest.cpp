#include <cstdint>
#include <dlfcn.h>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using TAddressFunction = void* (*)();

// Starts a thread that touches the module's thread-local variable; one whose
// block starts 16 bytes into a page stays alive to the end of the process.
bool StartThreadWithBlockSixteenBytesIntoAPage(TAddressFunction valueAddress) {
  std::promise<bool> placed;
  std::thread thread([&placed, valueAddress] {
    const bool sixteenBytesIn = reinterpret_cast<std::uintptr_t>(valueAddress()) % 4096 == 16;
    placed.set_value(sixteenBytesIn);
    if (sixteenBytesIn)
      for (;;)
        pause();
  });
  const bool sixteenBytesIn = placed.get_future().get();
  if (sixteenBytesIn)
    thread.detach();
  else
    thread.join();
  return sixteenBytesIn;
}

} // namespace

// The leak check that ends a sanitized run scans the thread-local blocks of
// every live thread. A block that starts 16 bytes into a page once had it scan
// a bogus range and fault ("Tracer caught signal 11") after every test had
// passed; this run ends with such a block alive, and the check must get through.
TEST(LeakCheckAtExit, ScansAThreadLocalBlockSixteenBytesIntoAPage) {
  void* module = dlopen(VIMEK_THREAD_LOCAL_MODULE, RTLD_NOW);
  ASSERT_NE(module, nullptr) << dlerror();
  const auto valueAddress = reinterpret_cast<TAddressFunction>(dlsym(module, "ThreadValueAddress"));
  ASSERT_NE(valueAddress, nullptr);
  // Each thread's block is a fresh small allocation; a spacer of about its
  // size between threads moves the next one along the page.
  std::vector<std::unique_ptr<char[]>> spacers;
  bool placed = false;
  for (int attempt = 0; attempt < 4096 && !placed; ++attempt) {
    placed = StartThreadWithBlockSixteenBytesIntoAPage(valueAddress);
    spacers.push_back(std::make_unique<char[]>(8));
  }
  EXPECT_TRUE(placed) << "no thread's block started 16 bytes into a page";
}
