#include "core/ProgramThread.h"
#include <cerrno>
#include <csignal>
#include <cstring>
#include <pthread.h>
#include <sys/mman.h>
#include <system_error>
#include <unistd.h>

namespace {

// Room for the fault handler: its frames, a stack walk's list and starting
// the report; a guard page below it stops an overflow of the handler itself.
constexpr std::size_t kAlternateStackSize = 64 * 1024;

// Read by the fault handler: built at compile time and reached in the
// initial-exec model, so reading it calls nothing that could allocate.
struct TThreadFaultSetup {
  bool ProgramThread = false;
  TThreadStack Stack;
  TThreadStack Alternate;
  void* Mapping = nullptr;
  std::size_t MappingSize = 0;
};
constinit thread_local TThreadFaultSetup threadFaultSetup __attribute__((tls_model("initial-exec")));

TThreadStack StackOfThisThread() {
  TThreadStack stack;
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return stack;
  void* low = nullptr;
  std::size_t size = 0;
  if (pthread_attr_getstack(&attributes, &low, &size) == 0) stack = {quintptr(low), quintptr(low) + size};
  pthread_attr_destroy(&attributes);
  return stack;
}

bool InstallAlternateStack(TThreadFaultSetup& setup) {
  const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
  const std::size_t size = page + kAlternateStackSize;
  void* mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (mapping == MAP_FAILED) return false;
  mprotect(mapping, page, PROT_NONE);
  stack_t stack = {};
  stack.ss_sp = static_cast<char*>(mapping) + page;
  stack.ss_size = kAlternateStackSize;
  if (sigaltstack(&stack, nullptr) != 0) {
    munmap(mapping, size);
    return false;
  }
  setup.Mapping = mapping;
  setup.MappingSize = size;
  setup.Alternate = {quintptr(stack.ss_sp), quintptr(stack.ss_sp) + kAlternateStackSize};
  return true;
}

void RemoveAlternateStack(TThreadFaultSetup& setup) {
  if (!setup.Mapping) return;
  stack_t disable = {};
  disable.ss_flags = SS_DISABLE;
  sigaltstack(&disable, nullptr);
  munmap(setup.Mapping, setup.MappingSize);
  setup.Alternate = {};
  setup.Mapping = nullptr;
  setup.MappingSize = 0;
}

} // namespace

void PrepareThreadForFaults() {
  TThreadFaultSetup& setup = threadFaultSetup;
  setup.ProgramThread = true;
  if (setup.Mapping) return;
  setup.Stack = StackOfThisThread();
  InstallAlternateStack(setup);
}

TThreadStack CurrentThreadStack() noexcept { return threadFaultSetup.Stack; }

void ReleaseUnusedStack() noexcept {
  const TThreadStack stack = threadFaultSetup.Stack;
  if (stack.IsEmpty()) return;
  const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
  // The frames of this call, and of a signal handler that may run on the
  // stack meanwhile, stay well within the margin.
  constexpr quintptr kMargin = 256 * 1024;
  const char here = 0;
  const quintptr end = (quintptr(&here) - kMargin) & ~(page - 1);
  const quintptr begin = (stack.Low + page - 1) & ~(page - 1);
  // A refusal leaves the pages as they were: nothing depends on it.
  if (end > begin && end < quintptr(&here)) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}
TThreadStack CurrentAlternateStack() noexcept { return threadFaultSetup.Alternate; }
bool IsProgramThread() noexcept { return threadFaultSetup.ProgramThread; }

struct TProgramThread::TState {
  std::function<void()> Work;
  std::exception_ptr Failure;
  pthread_t Id{};
  std::size_t StackSize = 0;
  bool Joinable = false;
  char Name[16] = {};

  static void* Run(void* argument) {
    auto* state = static_cast<TState*>(argument);
    pthread_setname_np(pthread_self(), state->Name);
    PrepareThreadForFaults();
    try {
      state->Work();
    } catch (...) {
      state->Failure = std::current_exception();
    }
    RemoveAlternateStack(threadFaultSetup);
    return nullptr;
  }

  // A thread with a stack of `size` bytes, or of the system's default size when `size` is 0.
  int Start(std::size_t size) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (size != 0) pthread_attr_setstacksize(&attributes, size);
    const int result = pthread_create(&Id, &attributes, &TState::Run, this);
    if (result == 0) {
      std::size_t given = 0;
      pthread_attr_getstacksize(&attributes, &given);
      StackSize = given;
    }
    pthread_attr_destroy(&attributes);
    return result;
  }
};

TProgramThread::TProgramThread(const char* name, std::function<void()> work) : state_(std::make_unique<TState>()) {
  state_->Work = std::move(work);
  std::strncpy(state_->Name, name, sizeof state_->Name - 1);
  // Where the deep stack cannot be reserved (a system that commits every
  // reservation), the system's default still runs the work.
  int result = state_->Start(kStackSize);
  if (result == EAGAIN || result == ENOMEM) result = state_->Start(0);
  if (result != 0) throw std::system_error(result, std::generic_category(), "pthread_create");
  state_->Joinable = true;
}

TProgramThread::TProgramThread(TProgramThread&&) noexcept = default;

TProgramThread::~TProgramThread() {
  if (Joinable()) pthread_join(state_->Id, nullptr);
}

bool TProgramThread::Joinable() const { return state_ && state_->Joinable; }

std::size_t TProgramThread::StackSize() const { return state_ ? state_->StackSize : 0; }

void TProgramThread::Join() {
  if (!Joinable()) return;
  pthread_join(state_->Id, nullptr);
  state_->Joinable = false;
  if (const std::exception_ptr failure = std::exchange(state_->Failure, nullptr)) std::rethrow_exception(failure);
}
