// A playlist file of 100,000 entries (another count as its argument) naming 10,000 files,
// opened with "Otwórz Playliste" through the real windows on the real engine: how soon the rows
// and the count show, how much memory the program takes on for it, and the longest the window
// went without answering until every length was in. Then whether adding costs the same on that
// long list as on an empty one: the GUI thread's processor time for a drop of 1,000 files, onto
// the empty list first and onto the long one at the end, each the median of several drops.
//   build/bench/bench/playlist_bench [entries, default 100000]
#include "bench/support/BenchDisplay.h"
#include "bench/support/BenchWindows.h"
#include "bench/support/CpuClock.h"
#include "bench/support/Figures.h"
#include "bench/support/MediaCorpus.h"
#include "bench/support/Memory.h"
#include "bench/support/Responsiveness.h"

#include "core/PlayerCore.h"
#include "engine/MediaEngine.h"
#include "platform/Dialogs.h"
#include "src/Unit2.h"
#include "tests/support/FileDrop.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

constexpr int distinct = 10000;
constexpr int dropped = 1000;
constexpr int timedDrops = 7;

// The playlist as the player saves one: a path a line, CR LF.
std::string playlistFile(const std::vector<MediaCorpus::File>& files, int entries) {
    const std::string path = MediaCorpus::folder() + "/lista-" + std::to_string(entries) + ".pls";
    if (!std::filesystem::exists(path)) {
        std::ofstream out(path + ".part", std::ios::binary);
        for (int i = 0; i < entries; ++i)
            out << files[static_cast<std::size_t>(i % distinct)].path << "\r\n";
        out.close();
        std::filesystem::rename(path + ".part", path);
    }
    return path;
}

// Paths of files that are not there: what matters here is the adding, not the reading.
std::vector<std::string> missingFiles(const std::string& stem) {
    std::vector<std::string> paths;
    for (int i = 0; i < dropped; ++i)
        paths.push_back("/nie-ma/" + stem + "-" + std::to_string(i) + ".mp3");
    return paths;
}

// GUI processor time from a drop of the files until their rows and count are shown.
double addingMs(const std::vector<std::string>& paths) {
    const int before = Form2->ListView1->model()->rowCount();
    const QString countText = QString::number(before + static_cast<int>(paths.size()));
    const double started = CpuClock::threadMs();
    QElapsedTimer since;
    since.start();
    FileDrop::files(Form2->ListView1->viewport(), paths);
    BenchWindows::runUntil([&] { return Form2->Label2->text() == countText; }, since);
    return CpuClock::threadMs() - started;
}

// The median of several drops, each of files of its own; `after` runs after each drop. A single
// drop takes a few milliseconds, as long as one slice of another program on the machine.
double medianAddingMs(const std::string& stem, const std::function<void()>& after) {
    std::vector<double> times;
    for (int i = 0; i < timedDrops; ++i) {
        times.push_back(addingMs(missingFiles(stem + "-" + std::to_string(i))));
        after();
    }
    return Figures::median(times);
}

} // namespace

int main(int argc, char** argv) try {
    const int entries = argc > 1 ? std::atoi(argv[1]) : 100000;
    BenchDisplay::name();
    const std::vector<MediaCorpus::File> files = MediaCorpus::files(distinct);
    MediaCorpus::warm(files);
    const std::string playlist = playlistFile(files, entries);
    long long expected = 0;
    for (int i = 0; i < entries; ++i)
        expected += files[static_cast<std::size_t>(i % distinct)].seconds;
    const QString expectedText =
        QString::fromUtf8(zmiana_formatu_czasu(static_cast<int>(expected)));

    QApplication application(argc, argv);
    BenchWindows windows;
    Playlist& lista = windows.core().playlist;
    std::printf("%s\n%d entries naming %d files\n", Figures::load().c_str(), entries, distinct);

    // The first drop of a run pays for what Qt sets up once; the second is the one timed.
    for (const char* stem : {"rozgrzewka", "najpierw"}) {
        addingMs(missingFiles(stem));
        BenchWindows::runUntil([&] { return lista.reading() == 0; }, QElapsedTimer());
        windows.core().player.clearEntries();
    }
    const double ontoEmpty = medianAddingMs("pusta", [&] {
        BenchWindows::runUntil([&] { return lista.reading() == 0; }, QElapsedTimer());
        windows.core().player.clearEntries();
    });

    Dialogs::Seam seam;
    seam.fileDialog = [&](const Dialogs::FileDialogRequest&) { return std::optional(playlist); };
    seam.box = [](const Dialogs::Box& box) { std::printf("  box: %s\n", qPrintable(box.text)); };
    Dialogs::setSeam(&seam);
    const double memoryBefore = Memory::residentMb();
    Responsiveness answering;
    QElapsedTimer since;
    since.start();
    Form2->Button2->click();
    const QString countText = QString::number(entries);
    const double rowsMs = BenchWindows::runUntil(
        [&] {
            return Form2->ListView1->model()->rowCount() == entries &&
                   Form2->Label2->text() == countText;
        },
        since);
    const double lengthsMs = BenchWindows::runUntil(
        [&] { return lista.reading() == 0 && Form2->Label4->text() == expectedText; }, since);
    const double longestGap = answering.longestGapMs();
    const double growth = Memory::residentMb() - memoryBefore;
    const double ontoLong = medianAddingMs("potem", [&] {
        BenchWindows::runUntil([&] { return lista.reading() == 0; }, QElapsedTimer());
    });
    Dialogs::setSeam(nullptr);

    Figures::report("rows and count on screen", rowsMs, "ms", "<= 1000 ms",
                    rowsMs >= 0 && rowsMs <= 1000);
    Figures::report("memory taken on", growth, "MB", "<= 100 MB", growth <= 100);
    Figures::report("longest time without answering", longestGap, "ms", "<= 100 ms",
                    longestGap <= 100);
    std::printf("  (it ended %.0f ms after the start; the GUI thread ran %.0f ms of it)\n",
                answering.longestGapEndedMs(), answering.longestGapBusyMs());
    std::printf("%-44s %10.2f ms  (total %s)\n", "all lengths in, total exact", lengthsMs,
                lengthsMs >= 0 ? "exact" : qPrintable(Form2->Label4->text()));
    std::printf("adding %d files, GUI processor time, median of %d drops: onto an empty list "
                "%.1f ms, onto %d entries %.1f ms\n",
                dropped, timedDrops, ontoEmpty, entries, ontoLong);
    Figures::report("adding onto the long list / onto an empty one", ontoLong / ontoEmpty, "x",
                    "about 1", ontoLong / ontoEmpty <= 1.5);
    std::printf("%s\n", Figures::load().c_str());
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "playlist_bench: %s\n", error.what());
    return 1;
}
