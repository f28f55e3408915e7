// Feeds arbitrary bytes to the reader of the state file (SavedStateText), as a damaged or
// foreign ~/.config/odtwarzacz/state gives them. Neither parse nor recover may crash; what they
// give must be in range (the volume, the current entry, the queue's entries within the list), and
// it must come back the same once written and read again.
#include "core/formats/SavedStateText.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

void checkInRange(const SavedState& state) {
    const int entries = static_cast<int>(state.playlist.size());
    require(state.volume >= 0 && state.volume <= 1000);
    require(state.current >= -1 && state.current < entries);
    for (const int queued : state.queue)
        require(queued >= 0 && queued < entries);
    require(state.positionMs >= 0);
}

void checkRoundTrip(const SavedState& state) {
    const std::optional<SavedState> again = SavedStateText::parse(SavedStateText::format(state));
    require(again.has_value() && *again == state);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<SavedState> state = SavedStateText::parse(text)) {
        checkInRange(*state);
        checkRoundTrip(*state);
    }
    const SavedState recovered = SavedStateText::recover(text);
    checkInRange(recovered);
    checkRoundTrip(recovered);
    return 0;
}
