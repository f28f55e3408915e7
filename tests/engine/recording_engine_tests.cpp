// The recording engine: medium numbers and notices as the real engine gives them, and calls
// from many threads at once, as lengths read in the background make them.
#include "engine/fake/RecordingEngine.h"
#include "tests/support/EventLoop.h"
#include "tests/support/NoticeCollector.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Every test starts with a reset engine whose notices go to window. The call list is cleared last,
// so nothing left by the set-up counts where a test compares the exact number of calls.
class Recording : public ::testing::Test {
protected:
    void SetUp() override {
        RecordingEngine::reset();
        uchwyt(window.handle());
        RecordingEngine::clearCalls();
    }

    NoticeCollector window;
};

TEST_F(Recording, EachLadujMakesANewMediumAndNoticesCarryItsNumber) {
    EXPECT_EQ(NumerNosnika(), 0);
    Laduj("/m/a.mp3");
    const long first = NumerNosnika();
    RecordingEngine::postNotice(MCI_NOTIFY_SUCCESSFUL);
    Zamknij();
    // Closing a medium does not take its number away.
    EXPECT_EQ(NumerNosnika(), first);
    RecordingEngine::reset(); // numbers are never used twice, not even after a reset
    Laduj("/m/b.mp3");
    const long second = NumerNosnika();
    RecordingEngine::postNotice(MCI_NOTIFY_ABORTED);
    RecordingEngine::postNotice(MCI_NOTIFY_SUCCESSFUL, first); // a stale one
    // Notices arrive through the event loop, so the checks wait until all three are in. The two
    // posted without a number must carry the one current at that moment, hence first, second,
    // first.
    EXPECT_TRUE(EventLoop::runUntil([&] { return window.notices().size() == 3; }, 20s));

    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    EXPECT_EQ(window.notices(), (std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL, MCI_NOTIFY_ABORTED,
                                                     MCI_NOTIFY_SUCCESSFUL}));
    EXPECT_EQ(window.mediums(), (std::vector<LPARAM>{first, second, first}));
}

TEST_F(Recording, LengthsWithAndWithoutTheError) {
    RecordingEngine::setLength("/m/a.mp3", 61);
    RecordingEngine::setLength("/m/zly.mp3", -1);
    RecordingEngine::setLength("/m/brak.mp3", -2);
    // Expected from Dlugosc, then from DlugoscLubBlad: a negative length is 0 to the first and
    // comes back unchanged from the second; a path never set is 0 to both.
    const std::pair<const char*, std::pair<int, int>> cases[] = {
        {"/m/a.mp3", {61, 61}},
        {"/m/zly.mp3", {0, -1}},
        {"/m/brak.mp3", {0, -2}},
        {"/m/other.mp3", {0, 0}},
    };
    for (const auto& [path, lengths] : cases) {
        EXPECT_EQ(Dlugosc(path), lengths.first) << path;
        EXPECT_EQ(DlugoscLubBlad(path), lengths.second) << path;
    }
}

TEST_F(Recording, SafeToCallFromManyThreadsAtOnce) {
    constexpr int threads = 4;
    constexpr int rounds = 5000;
    std::vector<std::thread> workers;
    std::atomic<int> wrong{0};
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t, &wrong] {
            // A path per thread: with a shared one, another thread could set its length between
            // the write and the read.
            const std::string path = "/m/" + std::to_string(t) + ".mp3";
            for (int i = 0; i < rounds; ++i) {
                RecordingEngine::setLength(path, i);
                wrong += Dlugosc(path.c_str()) != i;
                RecordingEngine::setPosition(i);
            }
        });
    }
    size_t seen = 0;
    // A round makes three calls but must add one entry, so the loop ends at 4 × 5000 = 20000.
    while (seen < size_t{threads} * rounds) // reading while they write
        seen = RecordingEngine::callTexts().size();
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(RecordingEngine::calls().size(), size_t{threads} * rounds);
}

} // namespace
