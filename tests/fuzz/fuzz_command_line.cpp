// Fuzz target: one line received on the game window's outside-command channel (an outside
// command, or a request of another copy), and an answer a copy gives to another's question.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/app/CopyRules.h"
#include "core/game/GameButtonRules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const int id = game::OutsideCommandFromLine(line);
  if (id != 0 && game::OutsideCommandOperation(id) == game::Operation::None) __builtin_trap();
  const copies::PeerRequest request = copies::PeerRequestFromLine(line);
  // A line is never both an outside command and a request of another copy.
  if (id != 0 && request != copies::PeerRequest::None) __builtin_trap();
  if (request != copies::PeerRequest::None &&
      copies::PeerRequestFromLine(copies::PeerLine(request)) != request)
    __builtin_trap();
  if (copies::ActivityFromAnswer(line) < -1) __builtin_trap();
  return 0;
}
