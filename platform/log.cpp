// print(): one console line on stdout, flushed at once; tests can redirect the lines with setPrintSink.
#include <cstdio>
#include <mutex>

#include "platform/runtime.hpp"

namespace platform {

namespace {
std::mutex& printMutex() {
  static std::mutex m;
  return m;
}
PrintSink& sinkSlot() {
  static PrintSink sink;
  return sink;
}
}  // namespace

void print(const std::string& line) {
  PrintSink sink;
  {
    std::lock_guard<std::mutex> lock(printMutex());
    sink = sinkSlot();
    if (!sink) {
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fputc('\n', stdout);
      std::fflush(stdout);
      return;
    }
  }
  // Called outside the lock so that a sink may print in turn.
  sink(line);
}

PrintSink setPrintSink(PrintSink sink) {
  std::lock_guard<std::mutex> lock(printMutex());
  PrintSink old = std::move(sinkSlot());
  sinkSlot() = std::move(sink);
  return old;
}

}  // namespace platform
