// The engine's end: after Zakoncz nothing plays, nothing is posted, and every call returns at
// once. The engine ends for good, so this runs in a program of its own.
#include "engine/MediaEngine.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Fixtures.h"
#include "tests/support/NoticeCollector.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

TEST(EngineEnd, ZakonczEndsTheEngineForGood) {
    NoticeCollector window;
    uchwyt(window.handle());
    ASSERT_EQ(Laduj(fixture("tone.wav").c_str()), 0);
    Play();
    Zakoncz();

    EXPECT_EQ(Laduj(fixture("tone.wav").c_str()), -1);
    EXPECT_EQ(NumerNosnika(), 0);
    ZapowiedzNastepny(fixture("tone-660.wav").c_str());
    Play();
    Pause();
    Stop();
    UstawPozycje(1000);
    OdtwarzajOdPozycji(1000);
    Glosnosc(500);
    EXPECT_EQ(Pozycja(), 0);
    Zamknij();
    uchwyt(window.handle());
    Zakoncz();
    EventLoop::runFor(3s); // longer than the tone that was playing
    EXPECT_TRUE(window.notices().empty());
    EXPECT_EQ(Dlugosc(fixture("tone.wav").c_str()), 2); // lengths need no player
}

} // namespace
